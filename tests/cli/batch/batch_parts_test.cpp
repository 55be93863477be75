/*
 * Checks the building blocks of batch conversion one at a time: buffered output to a file
 * descriptor, the job pool, the progress line, the format table and the identification lines. The
 * output tests use real descriptors, one on a temporary file and one on a device that refuses
 * data, because errors surface only when the buffer is flushed. The pool tests count callbacks
 * under a lock or with atomics, since the callbacks run on several threads. Progress and JSON are
 * compared as strings or parsed values, so those tests need no terminal and no documents.
 */
#include "cli/fd_output.h"
#include "cli/format_registry.h"
#include "cli/identify_json.h"
#include "cli/job_pool.h"
#include "cli/progress.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace pfs::cli {
namespace {

using nlohmann::json;

TEST(FdOutput, WritesEveryByteInOrderAcrossItsBuffer)
{
    char name[] = "/tmp/pfs_fd_output_XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    std::string expected;
    {
        // The inner scope destroys the stream and its buffer before the file is read back; the
        // stream goes first because it points to the buffer.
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
        // 204800 bytes, more than three times 64 KiB, so no single fill of the buffer can hold it.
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
    // Opening /dev/full succeeds, but each write to it fails as if the disk were full.
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    FdOutput buffer(fd);
    std::ostream out(&buffer);
    out << "some text";
    // Nine bytes fit in the buffer, so the failure shows only once the flush hands them to the
    // descriptor.
    out.flush();
    EXPECT_FALSE(out.good());
    EXPECT_FALSE(buffer.Close());
}

TEST(RunJobs, EveryIndexOnceOnSeveralThreads)
{
    std::mutex mutex;
    // A multiset keeps duplicates, so an index handed out twice would show up in the counts below.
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
    // Only an upper bound: with jobs this short, a few threads may take all the indices before the
    // others start.
    EXPECT_LE(threads.size(), 4u);
}

TEST(RunJobs, StopTakesNoNewIndex)
{
    std::atomic<bool> stopped{false};
    std::atomic<size_t> calls{0};
    RunJobs(
        1000, 3,
        [&](size_t) {
            // The atomic increment gives each call its own number, so exactly one call sees 10 and
            // sets the flag.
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
    RunJobs(
        0, 8, [](size_t) { FAIL(); }, [] { return false; });
    EXPECT_GE(DefaultJobs(), 1u);
}

TEST(ProgressBar, ShowsCountRateAndTimeLeft)
{
    // 50 of 200 fills 10 of the 40 cells; 50 files in 10 s is 5.0 files/s, and the 150 left need
    // 30 s. At the end, the elapsed 100 s is shown as 1:40, without "left".
    EXPECT_EQ(Progress::Bar(50, 200, 10.0, 80),
              "[##########..............................] 50/200  5.0 files/s  0:30 left");
    EXPECT_EQ(Progress::Bar(200, 200, 100.0, 80),
              "[########################################] 200/200  2.0 files/s  1:40");
    // A narrow terminal keeps the numbers and drops the bar.
    EXPECT_EQ(Progress::Bar(1, 3, 1.0, 30), " 1/3  1.0 files/s  0:02 left");
    // The numbers alone take 28 characters here, so at width 10 they too must be cut: a longer
    // line would wrap, and a carriage return could not take it back.
    EXPECT_LE(Progress::Bar(1, 3, 1.0, 10).size(), 10u);
}

TEST(Progress, WritesOnlyMessagesWhenNotATerminal)
{
    std::ostringstream err;
    Progress progress(err, false, 3);
    progress.Step();
    progress.Message("a.doc: not a PFS document");
    progress.Step();
    progress.Step();
    progress.Finish();
    EXPECT_EQ(err.str(), "a.doc: not a PFS document\n");
}

TEST(Progress, BarStepsAsideForMessagesAndIsClearedAtTheEnd)
{
    std::ostringstream err;
    Progress progress(err, true, 2);
    progress.Step();
    progress.Message("b.doc: the data ends before the end of the document");
    progress.Step();
    progress.Finish();
    const std::string s = err.str();
    // Carriage return and ESC [K erase the bar's line, so the message starts in column one with no
    // remains of the bar behind it.
    EXPECT_NE(s.find("\r\x1b[Kb.doc: the data ends before the end of the document\n"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find(" 2/2 "), std::string::npos);
    EXPECT_TRUE(s.ends_with("\r\x1b[K"));
}

TEST(ExternalFormat, PronomIdentifiersAndMimeTypes)
{
    struct Row {
        int id;
        // Null for a format that has a MIME type but no PRONOM identifier.
        const char *pronom;
        const char *mime;
    };
    const Row rows[] = {
        {1012, "fmt/1414", "application/x-pfs-write"},
        {1013, "fmt/1414", "application/x-pfs-write"},
        {1014, "x-fmt/353", "application/x-pfs-professional-write"},
        {1015, "x-fmt/353", "application/x-pfs-professional-write"},
        {1016, nullptr, "application/x-ibm-writing-assistant"},
        {1017, "fmt/1282", "application/x-pfs-first-choice"},
        {1058, "fmt/1283", "application/x-pfs-first-choice"},
    };
    for (const Row &row : rows) {
        const auto f = ExternalFormatOf(row.id);
        ASSERT_TRUE(f) << row.id;
        EXPECT_EQ(f->pronom.has_value(), row.pronom != nullptr) << row.id;
        if (row.pronom) {
            EXPECT_EQ(*f->pronom, row.pronom);
        }
        EXPECT_EQ(f->mime, row.mime);
    }
    EXPECT_FALSE(ExternalFormatOf(0));
    // Directly after 1017: the known numbers jump from there to 1058, so a plain range check would
    // be wrong.
    EXPECT_FALSE(ExternalFormatOf(1018));
}

TEST(IdentifyJson, OneObjectPerLine)
{
    // Comparing parsed values leaves key order and spacing free.
    EXPECT_EQ(json::parse(IdentifyJsonLine("a \"b\".doc", 1058, "PFS: First Choice 3.0")),
              json::parse(R"({"path":"a \"b\".doc","pfs":true,"formatId":1058,
                "format":"PFS: First Choice 3.0","pronom":"fmt/1283",
                "mime":"application/x-pfs-first-choice"})"));
    EXPECT_EQ(json::parse(IdentifyJsonLine("w", 1016, "IBM Writing Assistant"))["pronom"], nullptr);
    EXPECT_EQ(json::parse(IdentifyJsonNotPfs("x.txt")),
              json::parse(R"({"path":"x.txt","pfs":false,"formatId":null,"format":null,
                "pronom":null,"mime":null})"));
    // The byte FF never occurs in UTF-8, while JSON text must be valid Unicode; the name is
    // expected back with U+FFFD, bytes EF BF BD, in its place.
    const std::string bad = IdentifyJsonError("\xFF.doc", "Permission denied");
    EXPECT_EQ(bad.find('\n'), std::string::npos);
    EXPECT_EQ(json::parse(bad)["path"], "\xEF\xBF\xBD.doc");
}

} // namespace
} // namespace pfs::cli
