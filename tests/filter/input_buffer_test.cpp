// The buffered input over the host's stream: fills, the end of the data,
// positions, seeks inside and outside the buffer, and misbehaving hosts.
#include "global_option.h"
#include "input/input_buffer.h"
#include "memory_stream.h"

#include <gtest/gtest.h>
#include <numeric>

namespace pfs::test {
namespace {

std::vector<uint8_t> Counting(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        // The values run 3, 10, 17 and so on and repeat after 256 bytes, so two positions hold the
        // same byte only if they are a multiple of 256 apart.
        v[i] = uint8_t(i * 7 + 3);
    }
    return v;
}

// stream must stay declared before in, since in is created from its host side. The destructor body
// releases the buffer first, while the stream still exists.
struct Input {
    MemoryStream stream;
    InputBuffer *in;
    explicit Input(std::vector<uint8_t> bytes, bool offer64 = true)
        : stream(std::move(bytes), offer64), in(InputCreate(stream.Host()))
    {
    }
    ~Input() { InputRelease(in); }
};

TEST(InputBuffer, FillsInBlocksOfTheDefaultSizeAndRepeatsTheEnd)
{
    // No value means the host fails the question for the buffer size, which leaves the default of
    // 2048 bytes.
    ScopedBufferUnits failing(std::nullopt);
    Input t(Counting(2048 * 2 + 904));
    ASSERT_NE(t.in, nullptr);
    EXPECT_EQ(t.in->bufSize, 2048u);
    for (size_t i = 0; i < t.stream.data.size(); ++i) {
        ASSERT_EQ(InputGetByte(t.in), t.stream.data[i]) << "byte " << i;
    }
    // 5000 bytes come as two full blocks and a rest of 904, so a delivery shorter than the buffer
    // is passed on as it is.
    EXPECT_EQ((std::vector<uint32_t>{2048, 2048, 904}), t.stream.deliveries);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(InputGetByte(t.in), kEndOfData);
    }
    // Reading at the end does not move the position: it stays at 5000 after three tries.
    EXPECT_EQ(InputTell(t.in), 2048u * 2 + 904);
}

TEST(InputBuffer, BufferSizeFollowsOption112WithinSoundBounds)
{
    struct Case {
        std::optional<uint32_t> units;
        uint32_t bytes;
    } cases[] = {
        {std::nullopt, 2048},                             // option fails: default
        {4, 4096},                                        // as asked
        {0, 2048},                                        // 0 would hold no byte: default
        {0xFFFFFFFFu, VW_INPUT_BUFFER_MAX_UNITS * 1024u}, // capped
    };
    for (const Case &c : cases) {
        // Comes before the Input, whose buffer gets its size on creation. A unit is 1024 bytes, so
        // 4 units give 4096.
        ScopedBufferUnits units(c.units);
        Input t({1, 2, 3});
        ASSERT_NE(t.in, nullptr);
        EXPECT_EQ(t.in->bufSize, c.bytes);
        EXPECT_EQ(InputGetByte(t.in), 1);
    }
}

TEST(InputBuffer, TellSeekAndUnget)
{
    Input t(Counting(5000));
    EXPECT_EQ(InputTell(t.in), 0u);
    for (int i = 0; i < 10; ++i) {
        (void)InputGetByte(t.in);
    }
    EXPECT_EQ(InputTell(t.in), 10u);
    EXPECT_EQ(InputSeek(t.in, 1024), 0);
    EXPECT_EQ(InputTell(t.in), 1024u);
    EXPECT_EQ(InputGetByte(t.in), t.stream.data[1024]);

    Input fresh(Counting(10));
    uint16_t first = InputGetByte(fresh.in);
    // Steps back onto the byte just read, here the very first one in the buffer.
    InputUngetByte(fresh.in);
    EXPECT_EQ(InputGetByte(fresh.in), first);
}

TEST(InputBuffer, SeekInsideTheBufferMakesNoHostCall)
{
    Input t(Counting(3000));
    (void)InputGetByte(t.in);
    // The read above has filled the buffer with bytes 0 to 2047. Counting starts after it, so any
    // further host call comes from the seeks to 1500 and 0, which both lie inside.
    t.stream.ResetCounts();
    EXPECT_EQ(InputSeek(t.in, 1500), 0);
    EXPECT_EQ(InputTell(t.in), 1500u);
    EXPECT_EQ(InputGetByte(t.in), t.stream.data[1500]);
    EXPECT_EQ(InputSeek(t.in, 0), 0);
    EXPECT_EQ(InputGetByte(t.in), t.stream.data[0]);
    EXPECT_EQ(t.stream.HostCalls(), 0);
}

TEST(InputBuffer, RefillAfterSeekDoesNotSeekTheHostAgain)
{
    Input t(Counting(5000));
    EXPECT_EQ(InputSeek(t.in, 3000), 0);
    EXPECT_EQ(t.stream.seeks, 1);
    EXPECT_EQ(InputGetByte(t.in), t.stream.data[3000]);
    // Both kinds of seek are added up, because the host may be served by either the 32-bit or the
    // 64-bit routine.
    EXPECT_EQ(t.stream.seeks + t.stream.seeks64, 1); // the host already stood there
}

TEST(InputBuffer, WordIsLittleEndianAndMissingBytesCountAsFFFF)
{
    Input t({0x34, 0x12, 0x56});
    EXPECT_EQ(InputGetWord(t.in), 0x1234);
    // 0x56 + 0xFFFF * 256, modulo 65536
    EXPECT_EQ(InputGetWord(t.in), uint16_t(0x56 + 0xFFFFu * 256u));
}

TEST(InputBuffer, ChoosesThe64BitRoutinesOnlyWhenOfferedAndAnswered)
{
    struct Case {
        bool offer64;
        int32_t answer;
        bool uses64;
    } cases[] = {{true, 0, true}, {true, 1, false}, {false, 0, false}};
    for (const Case &c : cases) {
        Input t(Counting(10), c.offer64);
        // Set after the buffer was created and still effective: the host is asked at the first
        // read, not on creation. It is asked once, even when it offers no 64-bit routines, and an
        // answer of 0 means yes.
        t.stream.queryAnswer = c.answer;
        (void)InputGetByte(t.in);
        EXPECT_EQ(t.stream.queries, 1);
        EXPECT_EQ(t.stream.tells64 > 0, c.uses64);
        EXPECT_EQ(t.stream.tells > 0, !c.uses64);
    }
    // A host whose query says yes but that has only one 64-bit routine.
    Input half(Counting(10));
    // Tell and seek are used as a pair. With one of them missing the input has to fall back to the
    // 32-bit routines, although the query was answered with yes.
    half.stream.base.seek64 = nullptr;
    EXPECT_EQ(InputGetByte(half.in), half.stream.data[0]);
    EXPECT_EQ(half.stream.tells64, 0);
}

TEST(InputBuffer, FailingHostsReadAsTheEndOfTheData)
{
    Input reads(Counting(100));
    reads.stream.failReads = true;
    EXPECT_EQ(InputGetByte(reads.in), kEndOfData);
    EXPECT_EQ(InputGetByte(reads.in), kEndOfData);

    Input seeks(Counting(100));
    seeks.stream.failSeeks = true;
    EXPECT_EQ(InputSeek(seeks.in, 50), -1);
    EXPECT_EQ(InputTell(seeks.in), 50u); // taken to be there all the same
    // The host did not move, so its next bytes would come from the wrong place. The read gives the
    // end of the data instead of those.
    EXPECT_EQ(InputGetByte(seeks.in), kEndOfData);
}

TEST(InputBuffer, ShortDeliveriesAndOverReportedCountsStayInsideTheBuffer)
{
    Input shortHost(Counting(100));
    // 100 bytes then take 15 deliveries, 14 of 7 bytes and one of 2. A short delivery must not be
    // taken for the end; only an empty one is.
    shortHost.stream.maxDelivery = 7;
    for (size_t i = 0; i < 100; ++i) {
        ASSERT_EQ(InputGetByte(shortHost.in), shortHost.stream.data[i]);
    }
    EXPECT_EQ(InputGetByte(shortHost.in), kEndOfData);

    // One unit makes a buffer of 1024 bytes, much smaller than the count the host will claim.
    ScopedBufferUnits one(1);
    Input liar(Counting(5000));
    liar.stream.overReport = 100000; // claims far more than the buffer holds
    for (size_t i = 0; i < 1024; ++i) {
        ASSERT_EQ(InputGetByte(liar.in), liar.stream.data[i]);
    }
    // The claimed count is cut to the buffer's size. Otherwise reading would go on past its last
    // byte.
    EXPECT_EQ(liar.in->bytesInBuf, 1024u);
}

TEST(InputBuffer, SeekBeyond2GiBReportsFailureButIsKept)
{
    Input t(Counting(10));
    // One more than 2147483647, the largest signed 32-bit offset. As with a failed seek, the
    // position is kept and only the return value tells of the failure.
    EXPECT_EQ(InputSeek(t.in, 0x80000000u), -1);
    EXPECT_EQ(InputTell(t.in), 0x80000000u);
    EXPECT_EQ(InputGetByte(t.in), kEndOfData); // nothing stands there
}

} // namespace
} // namespace pfs::test
