// Job folders that say who owns them, and the removal of those whose owner
// ran on this host and runs no more.
#include "convert/job_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pfs::convert {
namespace {

namespace fs = std::filesystem;

// An owner is a host, a boot id, a process id and a start time, written into a temporary's name by
// the pattern functions and read back by OwnerOf. The first test checks that round trip. The
// second makes folders and files for owners that differ from this process in chosen parts, then
// checks which of them RemoveDeadTemporaries takes away.
TEST(JobFolder, TheNameRecordsItsOwner)
{
    const JobOwner self = ThisProcess();
    EXPECT_FALSE(self.host.empty());
    EXPECT_EQ(self.bootId.size(), 32u);
    EXPECT_GT(self.startTime, 0u);
    JobOwner dashed = self;
    // The name's parts are joined by dashes and its random ending follows a dot, so a host
    // containing both must still be read back whole.
    dashed.host = "build-07.example.org";
    std::string name = fs::path(JobFolderPattern("/out", dashed)).filename().string();
    name.replace(name.size() - 6, 6, "a1B2c3"); // as mkdtemp fills it
    EXPECT_EQ(OwnerOf(name), dashed);
    // Refused in turn: no owner at all, an unrelated name, an empty part, and a first part that is
    // no number.
    for (const char *other : {".pfsconv-job-Xy12ab", "letter.txt", ".pfsconv-job-1-2-.abcdef",
                              ".pfsconv-job-x-2-ab-host.abcdef"}) {
        EXPECT_FALSE(OwnerOf(other).has_value()) << other;
    }
}

TEST(JobFolder, OnlyTemporariesOfEndedRunsOnThisHostAreRemoved)
{
    const fs::path root =
        fs::temp_directory_path() / ("pfs_job_folders_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const JobOwner self = ThisProcess();
    // A process that has ended: a child, waited for.
    const pid_t child = ::fork();
    // _exit skips the exit handlers and the stream buffers copied from the parent, which would
    // otherwise run or be written twice.
    if (child == 0) {
        ::_exit(0);
    }
    // Until the wait below reaps it, the ended child is a zombie whose process id still exists.
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    JobOwner ended = self;
    ended.pid = child;
    JobOwner rebooted = self;
    rebooted.bootId = std::string(32, '0');
    JobOwner reused = self; // this process's id, another start time
    reused.startTime = self.startTime + 1;
    // Its process id is dead here as well, so the host name alone must keep its temporaries.
    JobOwner elsewhere = ended;
    elsewhere.host = self.host + "-other";

    const auto make = [&](const JobOwner &owner) {
        // mkdtemp writes the chosen name into this string, so it is a mutable copy and afterwards
        // holds the real path.
        std::string pattern = JobFolderPattern(root, owner);
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        // A file inside means the removal has to empty a folder first, and shows that a kept
        // folder kept its content.
        std::ofstream(fs::path(pattern) / "aBc123") << "partial";
        return fs::path(pattern);
    };
    // A single conversion's temporary file beside its output, by the same
    // rule.
    const auto makeFile = [&](const JobOwner &owner) {
        std::string pattern = TemporaryFilePattern(root, owner);
        const int fd = ::mkstemp(pattern.data());
        EXPECT_GE(fd, 0);
        ::close(fd);
        return fs::path(pattern);
    };
    const fs::path gone[] = {make(ended), make(rebooted), make(reused)};
    const fs::path kept[] = {make(self), make(elsewhere)};
    const fs::path goneFiles[] = {makeFile(ended), makeFile(rebooted)};
    const fs::path keptFiles[] = {makeFile(self), makeFile(elsewhere)};
    fs::create_directory(root / ".pfsconv-job-Xy12ab"); // says no owner
    std::ofstream(root / ".pfsconv-out-Xy12ab") << "no owner";
    const RemovedTemporaries removed = RemoveDeadTemporaries(root);
    // The three are ended, rebooted and reused; the entries that name no owner are neither counted
    // nor removed.
    EXPECT_EQ(removed.folders, 3u);
    EXPECT_EQ(removed.files, 2u);
    for (const fs::path &p : gone) {
        EXPECT_FALSE(fs::exists(p)) << p;
    }
    for (const fs::path &p : kept) {
        EXPECT_TRUE(fs::exists(p / "aBc123")) << p;
    }
    for (const fs::path &p : goneFiles) {
        EXPECT_FALSE(fs::exists(p)) << p;
    }
    for (const fs::path &p : keptFiles) {
        EXPECT_TRUE(fs::exists(p)) << p;
    }
    EXPECT_TRUE(fs::exists(root / ".pfsconv-job-Xy12ab"));
    EXPECT_TRUE(fs::exists(root / ".pfsconv-out-Xy12ab"));
    fs::remove_all(root);
}

} // namespace
} // namespace pfs::convert
