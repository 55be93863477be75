// pfsconv walking disk images like folders: a FAT12 floppy with a deleted
// document, a hard disk with two partitions, an ISO 9660 image and an E01,
// all made by make-images.sh from the sample documents. Each output must
// equal the conversion of the same document as a plain file.
#include "run_pfsconv.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace pfs::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<nlohmann::json> Records(const fs::path &report)
{
    std::vector<nlohmann::json> records;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) {
        records.push_back(nlohmann::json::parse(line));
    }
    return records;
}

// Every file under dir, relative to it.
std::set<std::string> FilesUnder(const fs::path &dir)
{
    std::set<std::string> files;
    for (const auto &e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) {
            files.insert(e.path().lexically_relative(dir).string());
        }
    }
    return files;
}

class ImagesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        images_ = fs::temp_directory_path() / ("pfs-images-" + std::to_string(::getpid()));
        const std::string command = std::string("bash ") + PFS_MAKE_IMAGES + " " +
                                    images_.string() + " " + PFS_EXAMPLES_DIR;
        made_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(images_); }

    void SetUp() override
    {
#ifndef PFS_IMAGE_READER
        GTEST_SKIP() << "built without libtsk: no image reader";
#endif
        ASSERT_TRUE(made_) << "make-images.sh failed";
        work_ = images_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(work_);
        fs::create_directories(work_);
    }

    RunResult Run(std::vector<std::string> args)
    {
        RunOptions options;
        options.cwd = images_;
        return RunPfsconv(args, options);
    }

    // The text conversion of a sample document as a plain file.
    std::string Expected(const std::string &example)
    {
        const fs::path out = work_ / (example + ".expected.txt");
        const RunResult r =
            Run({std::string(PFS_EXAMPLES_DIR) + "/" + example, "-o", out, "--force"});
        EXPECT_EQ(r.status, 0) << r.err;
        return ReadAll(out);
    }

    static fs::path images_;
    static bool made_;
    fs::path work_;
};

fs::path ImagesTest::images_;
bool ImagesTest::made_ = false;

TEST_F(ImagesTest, EachImageIsWalkedLikeAFolder)
{
    struct Case {
        std::string image;
        // output under OUTDIR -> the sample it holds
        std::map<std::string, std::string> outputs;
        // names in the report -> allocated
        std::map<std::string, bool> names;
    };
    const std::map<std::string, std::string> floppy = {
        {"floppy.img/LETTERS/MEMO.txt", "write_a.doc"},
        {"floppy.img/REPORT.txt", "prowrite_2.doc"},
        {"floppy.img/_ONE.txt", "first_choice_3.doc"},
        {"floppy.img/NO#TE.txt", "first_choice_2.doc"}};
    const Case cases[] = {
        {"floppy.img",
         floppy,
         {{"floppy.img#LETTERS/MEMO.DOC", true},
          {"floppy.img#_ONE.DOC", false},
          {"floppy.img#NO%23TE.DOC", true}}},
        {"floppy.E01",
         {{"floppy.E01/LETTERS/MEMO.txt", "write_a.doc"},
          {"floppy.E01/REPORT.txt", "prowrite_2.doc"},
          {"floppy.E01/_ONE.txt", "first_choice_3.doc"},
          {"floppy.E01/NO#TE.txt", "first_choice_2.doc"}},
         {{"floppy.E01#REPORT.DOC", true}}},
        {"disk.img",
         {{"disk.img/p1/A.txt", "prowrite_1.doc"}, {"disk.img/p2/B.txt", "writing_assistant.doc"}},
         {{"disk.img#p1/A.DOC", true}, {"disk.img#p2/B.DOC", true}}},
        {"cd.iso",
         {{"cd.iso/LETTERS/NOTE.txt", "write_b.doc"}},
         {{"cd.iso#LETTERS/NOTE.DOC", true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.image);
        const fs::path out = work_ / (c.image + ".out");
        const fs::path report = work_ / (c.image + ".jsonl");
        const RunResult r = Run({"-r", c.image, "-o", out.string() + "/", "--report", report});
        ASSERT_EQ(r.status, 0) << r.err;
        std::set<std::string> expected;
        for (const auto &[output, example] : c.outputs) {
            expected.insert(output);
            EXPECT_EQ(ReadAll(out / output), Expected(example)) << output;
        }
        EXPECT_EQ(FilesUnder(out), expected);
        std::map<std::string, nlohmann::json> byPath;
        for (const nlohmann::json &record : Records(report)) {
            byPath[record["path"].get<std::string>()] = record;
        }
        ASSERT_TRUE(byPath.count(c.image));
        EXPECT_EQ(byPath[c.image]["outcome"], "container");
        for (const auto &[name, allocated] : c.names) {
            ASSERT_TRUE(byPath.count(name)) << name;
            EXPECT_EQ(byPath[name]["outcome"], "converted") << name;
            EXPECT_FALSE(byPath[name]["sha256"].is_null()) << name;
        }
    }
}

TEST_F(ImagesTest, AnImageWithoutRecursionIsRefusedWithAHint)
{
    struct Case {
        std::vector<std::string> args;
    };
    const fs::path single = work_ / "one.txt";
    const fs::path folder = work_ / "batch";
    const Case cases[] = {
        {{"floppy.img", "-o", single.string()}},
        {{"floppy.img", "-o", folder.string() + "/"}},
    };
    for (const Case &c : cases) {
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("floppy.img: is a disk image (use -r)"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(single));
    EXPECT_TRUE(!fs::exists(folder) || FilesUnder(folder).empty());
}

TEST_F(ImagesTest, NoImagesTreatsAnImageAsAnyOtherFile)
{
    const fs::path out = work_ / "out";
    const RunResult r = Run({"-r", "--no-images", "floppy.img", "-o", out.string() + "/"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("floppy.img: not a PFS document"), std::string::npos) << r.err;
    EXPECT_TRUE(!fs::exists(out) || FilesUnder(out).empty());
}

TEST_F(ImagesTest, ABrokenImageFailsWithItsNameAndTheRestIsStillConverted)
{
    // The floppy cut after its first documents: the listing survives, the
    // files past the cut cannot be read.
    const std::string whole = ReadAll(images_ / "floppy.img");
    std::ofstream(work_ / "cut.img", std::ios::binary) << whole.substr(0, 22 * 1024);
    const fs::path out = work_ / "out";
    const RunResult r = Run({"-r", (work_ / "cut.img").string(), (images_ / "cd.iso").string(),
                             "-o", out.string() + "/"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cut.img#NO%23TE.DOC: the file could not be read"), std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(out / "cd.iso/LETTERS/NOTE.txt"));
    for (const std::string &file : FilesUnder(out)) {
        EXPECT_TRUE(file.rfind("cut.img/", 0) == 0 || file.rfind("cd.iso/", 0) == 0) << file;
    }
}

} // namespace
} // namespace pfs::test
