// The one publisher, as pfsconv's single conversions use it (temporaries
// beside the target) and as batch jobs do (a folder of their own).
#include "convert/convert_file.h"
#include "tests/support/scratch_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace pfs::convert {
namespace {
namespace fs = std::filesystem;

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
    return [target](std::ostream &out, const fs::path &) {
        std::ofstream(target) << "theirs";
        out << "ours";
        return ConversionResult(Outcome::Converted);
    };
}

TEST_F(PublisherTest, AFileThatAppearsDuringTheConversionIsKeptWithoutForce)
{
    const fs::path target = root_ / "a.txt";
    for (const fs::path &jobRoot : {fs::path(), root_}) {
        fs::remove(target);
        Publisher publisher(jobRoot, NewFileMode());
        const ConversionResult r =
            WriteToFile(target, publisher, {false, [] { return false; }}, Racing(target));
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_EQ(r.refusal, Refusal::Exists);
        EXPECT_EQ(Read(target), "theirs");
    }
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
    EXPECT_EQ(Entries(), 0u);
}

TEST(PublisherCheck, ExistingTargetsBeforeConverting)
{
    const fs::path dir = fs::temp_directory_path();
    EXPECT_EQ(Publisher::Check(dir / "pfs-surely-not-there", {}), Refusal::None);
    EXPECT_EQ(Publisher::Check(dir, {true, [] { return false; }}), Refusal::IsDirectory);
    EXPECT_EQ(Publisher::Check(dir, {true, [] { return true; }}), Refusal::IsInput);
}

} // namespace
} // namespace pfs::convert
