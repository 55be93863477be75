// The host's streams as the module sees them: through the HostStream
// record, with both widths of positioning.
#include "host/identify.h"
#include "host/stream.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace pfs::host {
namespace {

// Reads the whole stream through the record, as the module does.
std::string ReadAll(HostStream *h)
{
    std::string out;
    // Smaller than the ten bytes of test data, so one pass takes several reads and the position
    // has to carry over between them. The loop ends on a read that succeeds with n at 0.
    char buf[3];
    uint32_t n = 0;
    // An error also ends the loop, so a failing read shows up as a short string in the caller's
    // comparison.
    while (h->read(h, buf, sizeof buf, &n) == 0 && n > 0) {
        out.append(buf, n);
    }
    return out;
}

// Expects a stream of exactly "0123456789" at position 0 and leaves it at position 100. The steps
// depend on each other: every ReadAll runs to the end, so the seek after it also has to bring an
// exhausted stream back.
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
    // Neither the refused seeks nor the empty read past the end counts as a failure of the stream.
    EXPECT_FALSE(s.Failed());

    // Peek reads at its own offset and leaves the position alone: Tell still gives the 100 set by
    // seek64 above.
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
    // The temporary ofstream is destroyed at the end of this statement, so the bytes are in the
    // file before Open looks at it.
    std::ofstream(path, std::ios::binary) << "0123456789";
    std::unique_ptr<FileStream> s;
    ASSERT_TRUE(FileStream::Open(path, s));
    EXPECT_EQ(s->Length(), 10u);
    ExerciseRecord(*s);
}

TEST(Streams, ASmallFileIsReadWholeALargeOneWhereItLies)
{
    struct Case {
        uint64_t size;
        bool headOnly;
        bool inMemory;
    };
    const std::string path = ::testing::TempDir() + "stream_whole_" + std::to_string(getpid());
    // The sizes sit on both sides of the threshold: kReadWholeFile bytes still go to memory, one
    // byte more does not. The last case shows that headOnly keeps even a 700-byte file out of
    // memory.
    for (const Case &c :
         {Case{0, false, true}, Case{700, false, true}, Case{kReadWholeFile, false, true},
          Case{kReadWholeFile + 1, false, false}, Case{700, true, false}}) {
        std::string bytes(c.size, '\0');
        for (uint64_t i = 0; i < c.size; ++i) {
            // A period of 251 does not line up with blocks of a power of two: byte 256 is 5, not
            // 0, so a block put in the wrong place would not compare equal.
            bytes[i] = char(i % 251);
        }
        std::ofstream(path, std::ios::binary) << bytes;
        std::unique_ptr<Stream> s;
        InputLimits limits;
        if (c.headOnly) {
            limits.headOnly = kIdentifyBytes;
        }
        ASSERT_TRUE(OpenInput(path, s, limits)) << c.size;
        EXPECT_EQ(dynamic_cast<MemoryStream *>(s.get()) != nullptr, c.inMemory) << c.size;
        EXPECT_EQ(s->Length(), c.size);
        // The file changed after the open: a copy in memory keeps what was read.
        std::ofstream(path, std::ios::binary) << "changed";
        // The rewrite truncated the same file in place, so a stream that reads from the file no
        // longer finds the old bytes. That is why only the copy in memory is compared.
        const std::vector<uint8_t> all = s->Peek(0, uint32_t(c.size));
        if (c.inMemory) {
            EXPECT_EQ(std::string(all.begin(), all.end()), bytes) << c.size;
        }
    }
    std::remove(path.c_str());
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
    std::string fifo = ::testing::TempDir() + "stream_test_" + std::to_string(::getpid()) + ".fifo";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO blocks until the other end is opened too, so the writer needs a thread of its
    // own.
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "0123456789"; });
    std::unique_ptr<Stream> s;
    Result r = OpenInput(fifo, s);
    // Joined before the first ASSERT, which may return from the test: destroying a thread that is
    // still joinable ends the process.
    writer.join();
    ::unlink(fifo.c_str());
    ASSERT_TRUE(r) << r.Message();
    ASSERT_NE(dynamic_cast<MemoryStream *>(s.get()), nullptr);
    ExerciseRecord(*s);
}

// A FIFO whose writer thread gives size bytes of a repeating pattern; the
// writer ignores a reader that stops early.
class PipeWriter {
  public:
    PipeWriter(const std::string &fifo, size_t size) : fifo_(fifo)
    {
        ::unlink(fifo.c_str());
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        ::signal(SIGPIPE, SIG_IGN);
        // Started only once the FIFO exists and fifo_ is set, since the thread opens the path
        // through the member.
        thread_ = std::thread([this, size] {
            int fd = ::open(fifo_.c_str(), O_WRONLY);
            std::vector<uint8_t> chunk(65536);
            for (size_t i = 0; i < chunk.size(); ++i) {
                chunk[i] = uint8_t(i % 251);
            }
            // Each write starts again at chunk[0], so the byte at position p is p % 65536 % 251,
            // which the test below computes. If the open failed, nothing is written.
            for (size_t left = size; fd >= 0 && left > 0;) {
                ssize_t n = ::write(fd, chunk.data(), std::min(left, chunk.size()));
                // With SIGPIPE ignored, writing after the reader has closed returns -1 instead of
                // killing the process.
                if (n <= 0) {
                    break;
                }
                left -= size_t(n);
            }
            ::close(fd);
        });
    }
    ~PipeWriter()
    {
        // Waits for the writer, whose open returns only when a reader has opened the FIFO. The
        // input must therefore be opened while this object lives, or the join hangs.
        thread_.join();
        ::unlink(fifo_.c_str());
    }

  private:
    std::string fifo_;
    std::thread thread_;
};

TEST(Streams, APipeIsCopiedUpToTheLimitAndALargeOneGoesToATemporaryFile)
{
    // Named by process: another build's tests may run at the same time.
    const std::string fifo =
        ::testing::TempDir() + "stream_limit_" + std::to_string(::getpid()) + ".fifo";
    // Several times the part kept in memory, and not a multiple of it, so the last piece is a
    // partial one.
    constexpr size_t kLarge = 3 * kSpoolInMemory + 17;
    // The limit is inclusive: an input of exactly kLarge bytes passes a limit of kLarge and is
    // refused at kLarge - 1.
    struct Case {
        size_t size;
        uint64_t limit;
        Status status;
    } cases[] = {
        {1000, kLarge, Status::Ok},
        {kLarge, kLarge, Status::Ok},
        {kLarge, kLarge - 1, Status::InputTooLarge},
    };
    for (const Case &c : cases) {
        std::unique_ptr<Stream> s;
        Result r;
        {
            // The scope ends the writer and removes its FIFO before the checks, so the next case
            // can make it anew.
            PipeWriter writer(fifo, c.size);
            r = OpenInput(fifo, s, InputLimits{c.limit, std::nullopt});
        }
        ASSERT_EQ(r.status, c.status) << c.size << " " << r.Message();
        if (!r) {
            EXPECT_EQ(s, nullptr);
            continue;
        }
        // Past the memory part the copy is a file, which the module reads
        // with pread like any document.
        EXPECT_EQ(dynamic_cast<FileStream *>(s.get()) != nullptr, c.size > kSpoolInMemory);
        // The start, the edge between two chunks and the last three bytes. In the large case
        // offset 65535 gives 24, 0, 1, as the pattern restarts at 65536.
        for (uint64_t at :
             {uint64_t{0}, uint64_t(std::min<size_t>(65535, c.size - 3)), uint64_t(c.size - 3)}) {
            std::vector<uint8_t> got = s->Peek(at, 3);
            ASSERT_EQ(got.size(), 3u) << at;
            for (uint64_t i = 0; i < 3; ++i) {
                EXPECT_EQ(got[i], uint8_t((at + i) % 65536 % 251)) << at + i;
            }
        }
        EXPECT_TRUE(s->Peek(c.size, 1).empty());
    }
}

TEST(Streams, AnEndlessDeviceIsRefusedAtTheLimitOrReadOnlyForItsHead)
{
    std::unique_ptr<Stream> s;
    Result r = OpenInput("/dev/zero", s, InputLimits{uint64_t{1} << 20, std::nullopt});
    EXPECT_EQ(r.status, Status::InputTooLarge);
    EXPECT_EQ(r.Message(), "the input is larger than the limit: more than 1 MiB");
    EXPECT_EQ(s, nullptr);

    // The same limit does not refuse the device when only the head is wanted; asking for twice the
    // head still yields just kIdentifyBytes.
    r = OpenInput("/dev/zero", s, InputLimits{uint64_t{1} << 20, kIdentifyBytes});
    ASSERT_TRUE(r) << r.Message();
    EXPECT_EQ(s->Peek(0, 2 * kIdentifyBytes).size(), kIdentifyBytes);
}

TEST(Streams, ASignalWhileAFifoWaitsForItsWriterCancels)
{
    const std::string fifo =
        ::testing::TempDir() + "stream_nowriter_" + std::to_string(::getpid()) + ".fifo";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A handler without SA_RESTART, as a host that stops on a signal has.
    struct sigaction action {
    }, saved{};
    // The handler does nothing, but it has to be there: the default action of SIGALRM would end
    // the process instead of interrupting the blocked open.
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGALRM, &action, &saved), 0);
    itimerval timer{};
    // Fires once after 100 ms, as it_interval stays zero.
    timer.it_value.tv_usec = 100000;
    ASSERT_EQ(::setitimer(ITIMER_REAL, &timer, nullptr), 0);
    std::unique_ptr<Stream> s;
    Result r = OpenInput(fifo, s);
    ::sigaction(SIGALRM, &saved, nullptr);
    ::unlink(fifo.c_str());
    EXPECT_EQ(r.status, Status::Cancelled) << r.Message();
    EXPECT_EQ(s, nullptr);
}

TEST(Streams, AFailingReadIsNotedForTheHost)
{
    struct Broken : MemoryStream {
        Broken() : MemoryStream({1, 2, 3}) {}
        // The exception must not leave through the record's read, which reports it as a nonzero
        // return.
        bool Read(void *, uint32_t, uint32_t &) override { throw std::runtime_error("EIO"); }
    } s;
    HostStream *h = s.Host();
    char buf[4];
    // Starts at 99 so that the 0 checked below must have been written by the call.
    uint32_t n = 99;
    EXPECT_NE(h->read(h, buf, sizeof buf, &n), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(s.Failed());
}

} // namespace
} // namespace pfs::host
