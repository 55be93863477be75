/*
 * Tests an output buffer over a file descriptor and a pool that shares out indexes among threads.
 * FdOutput is driven through a std::ostream and judged by the bytes in the file, the stream's
 * state and the result of Close. RunJobs is driven with counting callbacks that may run on several
 * threads at once, hence the mutex and atomics.
 */
#include "convert/fd_output.h"
#include "convert/job_pool.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace pfs::convert {
namespace {

TEST(FdOutput, WritesEveryByteInOrderAcrossItsBuffer)
{
    char name[] = "/tmp/pfs_fd_output_XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    std::string expected;
    {
        FdOutput buffer(fd);
        std::ostream out(&buffer);
        // Small writes that cross the 64 KiB buffer, single characters, and
        // one write larger than the buffer.
        for (int i = 0; i < 5000; ++i) {
            const std::string piece = "line " + std::to_string(i) + "\n";
            out << piece;
            expected += piece;
        }
        out.put('x');
        const std::string big(200 * 1024, 'b');
        out.write(big.data(), std::streamsize(big.size()));
        expected += 'x' + big;
        out.flush();
        EXPECT_TRUE(out.good());
        EXPECT_TRUE(buffer.Close());
    }
    std::ifstream in(name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
    ::unlink(name);
}

TEST(FdOutput, AFailedWriteIsReported)
{
    // Opening /dev/full succeeds but writing to it fails for lack of space, so the error appears
    // with the write, not at the open.
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    FdOutput buffer(fd);
    std::ostream out(&buffer);
    out << "some text";
    out.flush();
    EXPECT_FALSE(out.good());
    EXPECT_FALSE(buffer.Close());
}

TEST(RunJobs, EveryIndexOnceOnSeveralThreads)
{
    std::mutex mutex;
    // A multiset keeps duplicates, so an index handed out twice would show as a count of two.
    std::multiset<size_t> seen;
    std::set<std::thread::id> threads;
    const auto stop = [] { return false; };
    RunJobs(
        500, 4,
        [&](size_t i) {
            std::lock_guard lock(mutex);
            seen.insert(i);
            threads.insert(std::this_thread::get_id());
        },
        stop);
    ASSERT_EQ(seen.size(), 500u);
    for (size_t i = 0; i < 500; ++i) {
        EXPECT_EQ(seen.count(i), 1u);
    }
    // An upper bound, since a few quick threads may take all the work.
    EXPECT_LE(threads.size(), 4u);
}

TEST(RunJobs, StopTakesNoNewIndex)
{
    std::atomic<bool> stopped{false};
    std::atomic<size_t> calls{0};
    RunJobs(
        1000, 3,
        [&](size_t) {
            // Exactly one call sees the value 10, as the increment is atomic.
            if (++calls == 10) {
                stopped = true;
            }
        },
        [&] { return stopped.load(); });
    EXPECT_GE(calls.load(), 10u);
    EXPECT_LE(calls.load(), 12u); // at most one more on each other thread
}

TEST(RunJobs, NothingToDo)
{
    // With no indexes the callback must not run at all, even with eight jobs allowed.
    RunJobs(
        0, 8, [](size_t) { FAIL(); }, [] { return false; });
    EXPECT_GE(DefaultJobs(), 1u);
}

} // namespace
} // namespace pfs::convert
