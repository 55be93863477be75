// The host's streams as the module sees them: through the HostStream
// record, with both widths of positioning.
#include "host/stream.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace pfs::host {
namespace {

// Reads the whole stream through the record, as the module does.
std::string ReadAll(HostStream *h)
{
    std::string out;
    char buf[3];
    uint32_t n = 0;
    while (h->read(h, buf, sizeof buf, &n) == 0 && n > 0) {
        out.append(buf, n);
    }
    return out;
}

void ExerciseRecord(Stream &s)
{
    HostStream *h = s.Host();
    EXPECT_EQ(h->query(h, VW_STREAM_QUERY_64BIT, 0), 0);
    ASSERT_NE(h->seek64, nullptr);
    ASSERT_NE(h->tell64, nullptr);
    EXPECT_EQ(ReadAll(h), "0123456789");

    EXPECT_EQ(h->seek(h, 0, 4), 0);
    uint32_t pos32 = 0;
    h->tell(h, &pos32);
    EXPECT_EQ(pos32, 4u);
    EXPECT_EQ(ReadAll(h), "456789");

    EXPECT_EQ(h->seek64(h, 0, 8), 0);
    uint64_t pos64 = 0;
    h->tell64(h, &pos64);
    EXPECT_EQ(pos64, 8u);
    EXPECT_EQ(ReadAll(h), "89");

    EXPECT_NE(h->seek(h, 1, 0), 0); // only origin 0 is known
    EXPECT_NE(h->seek(h, 0, -1), 0);
    EXPECT_EQ(h->seek64(h, 0, 100), 0); // past the end: reads deliver nothing
    EXPECT_EQ(ReadAll(h), "");
    EXPECT_FALSE(s.Failed());

    EXPECT_EQ(s.Peek(2, 3), (std::vector<uint8_t>{'2', '3', '4'}));
    EXPECT_EQ(s.Tell(), 100u);
}

TEST(Streams, MemoryStreamThroughTheRecord)
{
    MemoryStream s({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
    ExerciseRecord(s);
}

TEST(Streams, FileStreamThroughTheRecord)
{
    std::string path = ::testing::TempDir() + "stream_test.bin";
    std::ofstream(path, std::ios::binary) << "0123456789";
    std::unique_ptr<FileStream> s;
    ASSERT_TRUE(FileStream::Open(path, s));
    EXPECT_EQ(s->Size(), 10u);
    ExerciseRecord(*s);
}

TEST(Streams, InputsThatCannotBeRead)
{
    std::unique_ptr<Stream> s;
    Result r = OpenInput("/nonexistent/file.doc", s);
    EXPECT_EQ(r.status, Status::CannotOpen);
    EXPECT_EQ(r.Message(), "cannot open: No such file or directory");
    EXPECT_EQ(s, nullptr);

    r = OpenInput(::testing::TempDir(), s);
    EXPECT_EQ(r.status, Status::IsDirectory);
    EXPECT_EQ(r.Message(), "is a directory");
}

TEST(Streams, APipeIsReadIntoMemorySinceTheModuleSeeks)
{
    std::string fifo = ::testing::TempDir() + "stream_test.fifo";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "0123456789"; });
    std::unique_ptr<Stream> s;
    Result r = OpenInput(fifo, s);
    writer.join();
    ::unlink(fifo.c_str());
    ASSERT_TRUE(r) << r.Message();
    ASSERT_NE(dynamic_cast<MemoryStream *>(s.get()), nullptr);
    ExerciseRecord(*s);
}

TEST(Streams, AFailingReadIsNotedForTheHost)
{
    struct Broken : MemoryStream {
        Broken() : MemoryStream({1, 2, 3}) {}
        bool Read(void *, uint32_t, uint32_t &) override { throw std::runtime_error("EIO"); }
    } s;
    HostStream *h = s.Host();
    char buf[4];
    uint32_t n = 99;
    EXPECT_NE(h->read(h, buf, sizeof buf, &n), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(s.Failed());
}

} // namespace
} // namespace pfs::host
