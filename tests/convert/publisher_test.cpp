// The one publisher, as pfsconv's single conversions use it (temporaries
// beside the target) and as batch jobs do (a folder of their own).
#include "convert/convert_file.h"
#include "tests/support/scratch_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace pfs::convert {
namespace {
namespace fs = std::filesystem;

// Entries() counts only what lies directly in root_, so a temporary or a job folder that stays
// behind raises the number above the one a test expects. scratch_ owns the folder and root_ is
// just its path.
class PublisherTest : public ::testing::Test {
  protected:
    pfs::test::ScratchFolder scratch_{"pfs_publish_"};
    void SetUp() override { root_ = scratch_.Path(); }
    static std::string Read(const fs::path &p)
    {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    size_t Entries() const { return size_t(std::distance(fs::directory_iterator(root_), {})); }
    fs::path root_;
};

// Writes "ours"; before it returns, another program has written the target.
OutputWriter Racing(const fs::path &target)
{
    // The target is captured by value, so the writer does not depend on the caller's path object
    // staying alive.
    return [target](std::ostream &out, const fs::path &) {
        // The unnamed stream is closed at the end of this statement, so "theirs" is in the file
        // before any of "ours" is handed to the publisher. Opening it also truncates whatever the
        // target held.
        std::ofstream(target) << "theirs";
        out << "ours";
        return ConversionResult(Outcome::Converted);
    };
}

TEST_F(PublisherTest, AFileThatAppearsDuringTheConversionIsKeptWithoutForce)
{
    const fs::path target = root_ / "a.txt";
    // An empty job root puts the temporary beside the target; root_ makes the publisher work in a
    // folder of its own. Both have to give the same refusal.
    for (const fs::path &jobRoot : {fs::path(), root_}) {
        // The first round leaves "theirs" behind. Without this removal the second round would
        // start with an existing target and no longer test one that appears during the conversion.
        fs::remove(target);
        Publisher publisher(jobRoot, NewFileMode());
        const ConversionResult r =
            WriteToFile(target, publisher, {false, [] { return false; }}, Racing(target));
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_EQ(r.refusal, Refusal::Exists);
        EXPECT_EQ(Read(target), "theirs");
    }
    // Each publisher ended with its loop round, so this count is taken after its clean-up; the one
    // entry is a.txt.
    EXPECT_EQ(Entries(), 1u) << "no temporary and no job folder left";
}

TEST_F(PublisherTest, ForceReplacesItButNeverAnInput)
{
    const fs::path target = root_ / "a.txt";
    Publisher publisher({}, NewFileMode());
    ConversionResult r =
        WriteToFile(target, publisher, {true, [] { return false; }}, Racing(target));
    EXPECT_EQ(r.outcome, Outcome::Converted);
    EXPECT_EQ(Read(target), "ours");

    // The target holds "ours" from the first conversion, and only the writer puts "theirs" there.
    // Finding "theirs" afterwards shows that the writer ran and that its output was then refused,
    // even with force.
    r = WriteToFile(target, publisher, {true, [] { return true; }}, Racing(target));
    EXPECT_EQ(r.refusal, Refusal::IsInput);
    EXPECT_EQ(Read(target), "theirs");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(PublisherTest, NothingIsLeftWhenTheConversionFails)
{
    const fs::path target = root_ / "a.txt";
    Publisher publisher({}, NewFileMode());
    const ConversionResult r =
        WriteToFile(target, publisher, {}, [](std::ostream &out, const fs::path &) {
            out << "half";
            return ConversionResult(Outcome::Interrupted);
        });
    EXPECT_EQ(r.outcome, Outcome::Interrupted);
    // The publisher still exists here, so the temporary with "half" has to be gone when
    // WriteToFile returns, not just when the publisher is destroyed.
    EXPECT_EQ(Entries(), 0u);
}

// A folder of the same file system mounted below the output folder: the
// job folder's temporary cannot be linked across the two mounts (EXDEV), so
// a copy beside the target is put in place instead, and none is left.
TEST_F(PublisherTest, AcrossTwoMountsOfOneFileSystemTheOutputIsCopiedIntoPlace)
{
    const fs::path out = root_ / "out";
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directories(out / "sub");
    fs::create_directories(elsewhere);
    // A bind mount shows elsewhere at out/sub. Both are one file system with one device number,
    // yet link and rename between the two mounts fail, which a comparison of device numbers would
    // not foresee.
    if (::mount(elsewhere.c_str(), (out / "sub").c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "cannot bind-mount here (not privileged)";
    }
    ConversionResult r;
    {
        // The inner block ends the publisher before the unmount and the counts below, so that its
        // job folder under out is already removed. r is declared outside to outlive it.
        Publisher publisher(out, 0644);
        r = WriteToFile(out / "sub/a.txt", publisher, PublishRules{false, [] { return false; }},
                        [](std::ostream &o, const fs::path &) {
                            o << "ours";
                            return ConversionResult(Outcome::Converted);
                        });
    }
    // Once unmounted, out/sub is the empty folder beneath the mount again, and the file is found
    // in elsewhere. A file still open there would make the unmount fail as busy.
    ASSERT_EQ(::umount((out / "sub").c_str()), 0);
    EXPECT_EQ(r.outcome, Outcome::Converted) << r.reason;
    EXPECT_EQ(Read(elsewhere / "a.txt"), "ours");
    EXPECT_EQ(size_t(std::distance(fs::directory_iterator(elsewhere), {})), 1u);
    EXPECT_EQ(size_t(std::distance(fs::directory_iterator(out), {})), 1u); // sub alone
}

TEST(PublisherCheck, ExistingTargetsBeforeConverting)
{
    const fs::path dir = fs::temp_directory_path();
    EXPECT_EQ(Publisher::Check(dir / "pfs-surely-not-there", {}), Refusal::None);
    // Force lets an existing file be replaced, but not a directory.
    EXPECT_EQ(Publisher::Check(dir, {true, [] { return false; }}), Refusal::IsDirectory);
    // The same directory gives another refusal once the rule calls it an input: that question is
    // settled before the kind of file is.
    EXPECT_EQ(Publisher::Check(dir, {true, [] { return true; }}), Refusal::IsInput);
}

} // namespace
} // namespace pfs::convert
