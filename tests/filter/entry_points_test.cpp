// The exported frame: the entry table by version, the info answers, the
// instance's life, callbacks, save and restore.
#include "filter_instance.h"
#include "global_option.h"
#include "input/input_buffer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <regex>

namespace pfs::test {
namespace {

VwRoutine Marker(int i)
{
    // A made-up address, distinct for each slot and not null. It is only compared and must not be
    // called.
    return reinterpret_cast<VwRoutine>(uintptr_t(0x1000 + i));
}

void FillMarkers(VwRoutine *table)
{
    for (int i = 0; i < VW_RTN_TABLE_SIZE; ++i) {
        table[i] = Marker(i);
    }
}

TEST(EntryTable, SlotsFollowTheTableVersion)
{
    VwRoutine t[VW_RTN_TABLE_SIZE];

    // The table is refilled before each call, so that a marker still in place means this call left
    // the slot alone.
    FillMarkers(t);
    VwGetRtns(t, 0);
    // Version 0 fills no routine at all, yet the last two slots are cleared whatever the version.
    for (int i = 0; i < 34; ++i) {
        EXPECT_EQ(t[i], Marker(i)) << i;
    }
    EXPECT_EQ(t[34], nullptr);
    EXPECT_EQ(t[35], nullptr);

    FillMarkers(t);
    VwGetRtns(t, 18);
    EXPECT_EQ(t[0], reinterpret_cast<VwRoutine>(&VwStreamOpen));
    EXPECT_EQ(t[2], reinterpret_cast<VwRoutine>(&VwStreamRead));
    EXPECT_EQ(t[5], reinterpret_cast<VwRoutine>(&VwGetInfo));
    EXPECT_EQ(t[13], reinterpret_cast<VwRoutine>(&VwSetSoRtn));
    EXPECT_EQ(t[14], &SODummy);
    EXPECT_EQ(t[15], nullptr);
    EXPECT_EQ(t[16], nullptr);
    EXPECT_EQ(t[17], &SODummy);
    // Slots 0 to 17 belong to version 18. Slot 18 must stay as it was, because a host with the
    // older, shorter table may keep something else there.
    EXPECT_EQ(t[18], Marker(18));

    FillMarkers(t);
    VwGetRtns(t, 19);
    EXPECT_EQ(t[18], reinterpret_cast<VwRoutine>(&VwDoSpecial));
    EXPECT_EQ(t[19], Marker(19));

    FillMarkers(t);
    VwGetRtns(t, 29);
    // From version 29 on slots 19 to 22 are cleared, while 23 to 33 still wait for a higher
    // version.
    for (int i = 19; i <= 22; ++i) {
        EXPECT_EQ(t[i], nullptr) << i;
    }
    for (int i = 23; i <= 33; ++i) {
        EXPECT_EQ(t[i], Marker(i)) << i;
    }

    FillMarkers(t);
    VwGetRtns(t, 0xFFFF); // compared unsigned: the largest version
    // Now 23 to 33 are cleared as well. Taken as a signed 16-bit number, 0xFFFF would be -1 and
    // the call would behave like version 0.
    for (int i = 19; i <= 35; ++i) {
        EXPECT_EQ(t[i], nullptr) << i;
    }
}

TEST(Info, AnswersEveryCodeAndNothingElse)
{
    // width is the number of bytes the answer may take: most codes write a 16-bit value, 12 and 13
    // a 32-bit one.
    struct Case {
        uint16_t code;
        uint32_t value;
        size_t width;
    } cases[] = {{1, 332, 2}, {2, 384, 2}, {3, 208, 2},
                 {4, 400, 2}, {5, 440, 2}, {6, 7, 2},
                 {10, 0, 2},  {11, 0, 2},  {12, VW_FILTER_MARKER, 4},
                 {13, 0, 4}};
    for (const Case &c : cases) {
        uint8_t buf[8];
        std::memset(buf, 0xEE, sizeof buf);
        EXPECT_EQ(VwGetInfo(buf + 1, c.code), 1); // odd address: any alignment
        // Starts at zero because a two-byte answer fills only the low half on a little-endian
        // machine.
        uint32_t v = 0;
        std::memcpy(&v, buf + 1, c.width);
        EXPECT_EQ(v, c.value) << "code " << c.code;
        EXPECT_EQ(buf[1 + c.width], 0xEE) << "code " << c.code << " wrote too much";
    }

    uint8_t ids[20];
    std::memset(ids, 0xEE, sizeof ids);
    EXPECT_EQ(VwGetInfo(ids, 7), 1);
    // Seven ids of 16 bits each, 14 bytes in all, in ascending order.
    uint16_t expect[7] = {1012, 1013, 1014, 1015, 1016, 1017, 1058};
    EXPECT_EQ(std::memcmp(ids, expect, 14), 0);
    EXPECT_EQ(ids[14], 0xEE); // exactly 14 bytes

    char date[16], time[16];
    std::memset(date, 0xEE, sizeof date);
    std::memset(time, 0xEE, sizeof time);
    EXPECT_EQ(VwGetInfo(date, 8), 1);
    EXPECT_EQ(VwGetInfo(time, 9), 1);
    // The day is padded with a blank, not a zero, as in "Jan  5 2024". That makes 11 characters
    // and the final zero, 12 bytes, so date[12] is the first one that must be untouched. The time
    // takes 8 and a zero, which leaves time[9].
    EXPECT_TRUE(
        std::regex_match(std::string(date), std::regex("[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}")))
        << date;
    EXPECT_TRUE(std::regex_match(std::string(time), std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]")))
        << time;
    EXPECT_EQ(uint8_t(date[12]), 0xEE);
    EXPECT_EQ(uint8_t(time[9]), 0xEE);

    // The values next to the valid range 1 to 13, and the largest code. The return value 0 tells
    // the host that nothing was written.
    for (uint16_t code : {uint16_t(0), uint16_t(14), uint16_t(0xFFFF)}) {
        uint8_t untouched[4] = {1, 2, 3, 4};
        EXPECT_EQ(VwGetInfo(untouched, code), 0);
        EXPECT_EQ(untouched[0], 1);
    }
}

TEST(Lifecycle, AllocZeroesAndLocalUpFillsTheNoOpRoutine)
{
    FilterProc *proc = VwAllocProc();
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc->self, proc);
    // Before VwLocalUp the entries are null, not the no-op routine, so no callback can be made
    // yet.
    EXPECT_EQ(proc->soRtn[1], nullptr);
    const auto *bytes = reinterpret_cast<const uint8_t *>(&proc->state);
    for (size_t i = 0; i < sizeof proc->state; ++i) {
        ASSERT_EQ(bytes[i], 0);
    }

    MemoryStream stream(std::vector<uint8_t>{});
    InputBuffer *handle = nullptr;
    // Registered too early on purpose: the routine fails the test if it is ever called. The plus
    // sign turns the lambda into a plain function pointer, which the cast needs.
    VwSetSoRtn(VW_CB_SECTION,
               reinterpret_cast<VwRoutine>(
                   +[](int32_t, int32_t, int32_t, uintptr_t, uintptr_t) { FAIL(); }),
               proc);
    // Sets every entry from 1 to VW_CB_MAX_ID to the no-op routine, so a host has to register its
    // callbacks after this call, not before.
    VwLocalUp(stream.Host(), &handle, proc);
    ASSERT_NE(handle, nullptr);
    for (int id = 1; id <= VW_CB_MAX_ID; ++id) {
        ASSERT_EQ(proc->soRtn[id], &SODummy) << id;
    }
    EXPECT_EQ(VwStreamSection(handle, proc), 0); // the earlier registration was lost

    HostStream *back = nullptr;
    // Ends the input and hands the host its own stream back. The record is freed separately
    // afterwards.
    VwLocalDown(handle, &back);
    EXPECT_EQ(back, stream.Host());
    VwFreeProc(proc);
}

TEST(Callbacks, RegistrationRulesAndTheNoOpRoutine)
{
    FilterInstance f(std::vector<uint8_t>{});
    VwRoutine before[VW_CB_MAX_ID + 1];
    std::memcpy(before, f.proc->soRtn, sizeof before);
    // Ids on both sides of the valid range. They must be ignored, since using one as an index
    // would write outside soRtn or into its entry 0.
    for (int16_t id : {int16_t(0), int16_t(-1), int16_t(146), int16_t(-32768)}) {
        VwSetSoRtn(id, reinterpret_cast<VwRoutine>(&VwDoSpecial), f.proc);
    }
    EXPECT_EQ(std::memcmp(before, f.proc->soRtn, sizeof before), 0);

    // Null registers the no-op routine.
    VwSetSoRtn(VW_CB_TAB_STOP, nullptr, f.proc);
    EXPECT_EQ(f.proc->soRtn[VW_CB_TAB_STOP], &SODummy);

    // Id 121 lands in its own entry only.
    VwSetSoRtn(121, reinterpret_cast<VwRoutine>(&VwDoSpecial), f.proc);
    // The neighbouring checks show that a registration changes one entry: the tab stop set before
    // still has the no-op routine.
    EXPECT_EQ(f.proc->soRtn[121], reinterpret_cast<VwRoutine>(&VwDoSpecial));
    EXPECT_EQ(f.proc->soRtn[VW_CB_TAB_STOP], &SODummy);

    // The section reaches the host with the user words.
    f.Section();
    EXPECT_EQ(f.rec.calls, Calls{"section 0 0 0"});
    EXPECT_FALSE(f.rec.badUserWords);

    // A host that registers the module's own no-op routine gets no call, and
    // the last registration of an id wins.
    VwSetSoRtn(VW_CB_SECTION, &SODummy, f.proc);
    // Drops the call recorded above, so that an empty list proves the second Section() reached
    // nobody.
    f.rec.Clear();
    f.Section();
    EXPECT_TRUE(f.rec.calls.empty());
}

TEST(SaveBlock, CopiesExactlyTheFirst332BytesAtAnyAlignment)
{
    FilterInstance a(std::vector<uint8_t>{}), b(std::vector<uint8_t>{});
    auto *sa = reinterpret_cast<uint8_t *>(&a.State());
    auto *sb = reinterpret_cast<uint8_t *>(&b.State());
    for (int i = 0; i < VW_FILTER_STATE_SIZE; ++i) {
        sa[i] = uint8_t(i);
        // 0xC0 flips the two top bits, so each byte of b differs from the same byte of a. A byte
        // copied too many or too few therefore shows.
        sb[i] = uint8_t(0xC0 ^ i);
    }
    InputBuffer *keepInput = b.State().input;
    // Taken before the restore, to compare the part of b beyond the save block with later.
    std::vector<uint8_t> snapshotB(sb, sb + VW_FILTER_STATE_SIZE);

    // The offset of 3 makes the block's address odd against whatever alignment the array has, as a
    // host may pass any address.
    uint8_t area[VW_SAVE_BLOCK_SIZE + 3];
    VwGetData(area + 3, a.proc);
    EXPECT_EQ(std::memcmp(area + 3, sa, VW_SAVE_BLOCK_SIZE), 0);

    VwSetData(area + 3, a.proc); // round trip on one instance changes nothing
    for (int i = 0; i < VW_FILTER_STATE_SIZE; ++i) {
        ASSERT_EQ(sa[i], uint8_t(i));
    }

    VwSetData(area + 3, b.proc); // another instance's block: only the first 332 bytes
    EXPECT_EQ(std::memcmp(sb, sa, VW_SAVE_BLOCK_SIZE), 0);
    EXPECT_EQ(std::memcmp(sb + VW_SAVE_BLOCK_SIZE, snapshotB.data() + VW_SAVE_BLOCK_SIZE,
                          VW_FILTER_STATE_SIZE - VW_SAVE_BLOCK_SIZE),
              0);
    // The input pointer lies beyond the saved bytes. A restore must not bring in the pointer of
    // the instance that was saved, because each instance has its own input.
    EXPECT_EQ(b.State().input, keepInput);
}

TEST(Stream, TellAndSeekThroughTheEntryPoints)
{
    std::vector<uint8_t> doc(5000, 'a');
    FilterInstance f(doc);
    // Any value but 0 will do, so that a tell that writes nothing is noticed.
    uint32_t pos = 99;
    EXPECT_EQ(VwStreamTell(f.handle, &pos), 0);
    EXPECT_EQ(pos, 0u);
    uint32_t to = 1024;
    EXPECT_EQ(VwStreamSeek(f.handle, &to), 0);
    EXPECT_EQ(VwStreamTell(f.handle, &pos), 0);
    EXPECT_EQ(pos, 1024u);
    f.stream.failSeeks = true;
    to = 4000;
    EXPECT_EQ(VwStreamSeek(f.handle, &to), -1);
    EXPECT_EQ(VwDoSpecial(), 0);
}

TEST(Lifecycle, LargestBufferIsBoundedAndANullSelfFreesNothing)
{
    // The largest buffer a host can ask for is bounded by the cap; freeing
    // a record whose self pointer is null frees nothing.
    ScopedBufferUnits huge(VW_INPUT_BUFFER_MAX_UNITS);
    MemoryStream stream(std::vector<uint8_t>{1});
    InputBuffer *in = InputCreate(stream.Host());
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->bufSize, VW_INPUT_BUFFER_MAX_UNITS * 1024u);
    InputRelease(in);

    FilterProc *proc = VwAllocProc();
    FilterProc *self = proc->self;
    // The pointer is kept aside because VwFreeProc goes by self. With null the record must survive
    // the call, as the next lines write to it; with self restored the second call really frees it.
    proc->self = nullptr;
    VwFreeProc(proc); // frees nothing
    proc->self = self;
    VwFreeProc(proc);
}

} // namespace
} // namespace pfs::test
