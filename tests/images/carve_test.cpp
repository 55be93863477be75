// pfsconv --carve: documents read from the free space of floppies that
// make-carve-images.sh makes from the sample documents (a quick-formatted
// FAT12, one whose system area is zeroed, one with allocated, deleted and
// carved documents), and the deleted document of
// make-images.sh's floppy, read through its entry and not carved again.
// Every carved document must be the sample's bytes, and its output the
// sample's conversion as a plain file.
#include "digest/sha256.h"
#include "run_pfsconv.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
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

std::vector<nlohmann::json> Carved(const std::vector<nlohmann::json> &records)
{
    std::vector<nlohmann::json> carved;
    for (const nlohmann::json &r : records) {
        if (r["carved"] == true) {
            carved.push_back(r);
        }
    }
    return carved;
}

class CarveTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        dir_ = fs::temp_directory_path() / ("pfs-carve-" + std::to_string(::getpid()));
        const std::string examples = PFS_EXAMPLES_DIR;
        made_ = std::system(("bash " + std::string(PFS_MAKE_CARVE_IMAGES) + " " + dir_.string() +
                             " " + examples)
                                .c_str()) == 0 &&
                std::system(("bash " + std::string(PFS_MAKE_IMAGES) + " " + dir_.string() + " " +
                             examples + " >/dev/null")
                                .c_str()) == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    void SetUp() override
    {
#ifndef PFS_IMAGE_READER
        GTEST_SKIP() << "built without libtsk: no image reader";
#endif
        ASSERT_TRUE(made_) << "the image scripts failed";
        work_ = dir_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(work_);
        fs::create_directories(work_);
    }

    RunResult Run(std::vector<std::string> args)
    {
        RunOptions options;
        options.cwd = dir_;
        return RunPfsconv(args, options);
    }

    // The text conversion of a sample document as a plain file.
    std::string Expected(const std::string &example)
    {
        const fs::path out = work_ / (example + ".txt");
        const RunResult r =
            Run({std::string(PFS_EXAMPLES_DIR) + "/" + example, "-o", out, "--force"});
        EXPECT_EQ(r.status, 0) << r.err;
        return ReadAll(out);
    }

    static std::string Sha256Of(const std::string &example)
    {
        return digest::Sha256Hex(ReadAll(fs::path(PFS_EXAMPLES_DIR) / example));
    }

    static fs::path dir_;
    static bool made_;
    fs::path work_;
};

fs::path CarveTest::dir_;
bool CarveTest::made_ = false;

TEST_F(CarveTest, DocumentsInFreeSpaceAreCarvedWithTheSamplesBytesAndConversions)
{
    // Both floppies hold A.DOC, B.DOC and C.DOC in the first free clusters
    // (FAT12: data from 0x4200, one sector a cluster, files from cluster 2).
    const std::map<std::string, std::string> atOffset = {
        {"[unallocated]/0x00004200", "write_a.doc"},
        {"[unallocated]/0x00004A00", "prowrite_2.doc"},
        {"[unallocated]/0x00005200", "first_choice_3.doc"}};
    struct Case {
        std::string image;
        bool container; // without --carve (an empty FAT12 is an image, a wiped one is not)
    };
    for (const Case &c : {Case{"quick.img", true}, Case{"wiped.img", false}}) {
        SCOPED_TRACE(c.image);
        const fs::path out = work_ / (c.image + ".out");
        const fs::path report = work_ / (c.image + ".jsonl");
        const fs::path dfxml = work_ / (c.image + ".dfxml");
        RunResult r = Run(
            {"-r", "--carve", c.image, "-o", out.string(), "--report", report, "--dfxml", dfxml});
        ASSERT_EQ(r.status, 0) << r.err;
        // In the DFXML each carved document is a fileobject with its image
        // byte run and no inode (the image holds no named file).
        const std::string listed = ReadAll(dfxml);
        EXPECT_EQ(listed.find("<inode>"), std::string::npos);
        EXPECT_NE(listed.find("img_offset=\"20992\" len=\"1569\""), std::string::npos);
        const std::vector<nlohmann::json> carved = Carved(Records(report));
        ASSERT_EQ(carved.size(), atOffset.size());
        for (const nlohmann::json &record : carved) {
            const std::string inner = record["inner_path"];
            SCOPED_TRACE(inner);
            ASSERT_EQ(atOffset.count(inner), 1u);
            const std::string &example = atOffset.at(inner);
            EXPECT_EQ(record["path"], c.image + "#" + inner);
            EXPECT_EQ(record["container"], c.image);
            EXPECT_EQ(record["allocated"], false);
            EXPECT_EQ(record["inode"], 0);
            EXPECT_EQ(record["outcome"], "converted");
            // The module's end of the document is the sample's end.
            EXPECT_EQ(record["size"], fs::file_size(fs::path(PFS_EXAMPLES_DIR) / example));
            EXPECT_EQ(record["sha256"], Sha256Of(example));
            const uint64_t offset = std::stoull(inner.substr(inner.find("0x") + 2), nullptr, 16);
            EXPECT_EQ(record["byte_runs"], nlohmann::json::array({{offset, record["size"]}}));
            const fs::path output = out / c.image / (inner + ".txt");
            EXPECT_EQ(record["output"], output.string());
            EXPECT_EQ(ReadAll(output), Expected(example));
        }
        // Without --carve the free space is not read.
        const fs::path plainReport = work_ / (c.image + ".plain.jsonl");
        r = Run({"-r", c.image, "-o", (work_ / (c.image + ".plain")).string(), "--report",
                 plainReport});
        const std::vector<nlohmann::json> plain = Records(plainReport);
        EXPECT_TRUE(Carved(plain).empty());
        ASSERT_EQ(plain.size(), 1u);
        EXPECT_EQ(plain[0]["outcome"], c.container ? "container" : "not-pfs");
    }
}

TEST_F(CarveTest, ADeletedDocumentIsReadThroughItsEntryAndNotCarvedAgain)
{
    // floppy.img's GONE.DOC is deleted: its clusters are free, and the
    // recovered entry _ONE.DOC reads them.
    const fs::path report = work_ / "r.jsonl";
    const RunResult r = Run({"-r", "--carve", "floppy.img", "-o", (work_ / "out").string(),
                             "--report", report.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<nlohmann::json> records = Records(report);
    EXPECT_TRUE(Carved(records).empty());
    bool deleted = false;
    for (const nlohmann::json &record : records) {
        if (record["path"] == "floppy.img#_ONE.DOC") {
            deleted = true;
            EXPECT_EQ(record["allocated"], false);
            EXPECT_EQ(record["carved"], false);
            EXPECT_EQ(record["sha256"], Sha256Of("first_choice_3.doc"));
        }
    }
    EXPECT_TRUE(deleted);
}

TEST_F(CarveTest, AllocatedDeletedAndCarvedDocumentsConvertInOneCommand)
{
    // mixed.img: A.DOC allocated, C.DOC deleted with its entry (_.DOC), and
    // B.DOC whose entry was taken: only its clusters are left. The scan
    // goes on at the sector after B's end, where C's clusters begin: they
    // are read through C's entry alone.
    struct Expect {
        std::string example;
        bool allocated;
        bool carved;
        std::string output;
    };
    const std::map<std::string, Expect> expected = {
        {"mixed.img#A.DOC", {"write_b.doc", true, false, "mixed.img/A.txt"}},
        {"mixed.img#[unallocated]/0x00004A00",
         {"prowrite_1.doc", false, true, "mixed.img/[unallocated]/0x00004A00.txt"}},
        {"mixed.img#_.DOC", {"first_choice_2.doc", false, false, "mixed.img/_.txt"}}};
    const fs::path out = work_ / "out";
    const fs::path report = work_ / "r.jsonl";
    const RunResult r =
        Run({"-r", "--carve", "mixed.img", "-o", out.string(), "--report", report.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> seen;
    for (const nlohmann::json &record : Records(report)) {
        if (record["outcome"] != "converted") {
            continue;
        }
        const std::string path = record["path"];
        SCOPED_TRACE(path);
        ASSERT_EQ(expected.count(path), 1u);
        const Expect &e = expected.at(path);
        seen.insert(path);
        EXPECT_EQ(record["allocated"], e.allocated);
        EXPECT_EQ(record["carved"], e.carved);
        EXPECT_EQ(record["sha256"], Sha256Of(e.example));
        EXPECT_EQ(ReadAll(out / e.output), Expected(e.example));
    }
    EXPECT_EQ(seen.size(), expected.size());
}

TEST_F(CarveTest, AnUnreadableSectorEndsTheCarvedDocument)
{
    // ddrescue's map of wiped.img: the last sector of A.DOC (1961 bytes
    // from 0x4200) not read.
    std::ofstream(work_ / "wiped.map") << "0x00000000 +\n"
                                          "0x00000000 0x00004800 +\n"
                                          "0x00004800 0x00000200 -\n"
                                          "0x00004A00 0x00163600 +\n";
    const fs::path report = work_ / "r.jsonl";
    const RunResult r =
        Run({"-r", "--carve", "wiped.img", "--bad-sectors", (work_ / "wiped.map").string(), "-o",
             (work_ / "out").string(), "--report", report.string()});
    EXPECT_EQ(r.status, 1) << r.err; // a damaged document
    for (const nlohmann::json &record : Carved(Records(report))) {
        if (record["inner_path"] == "[unallocated]/0x00004200") {
            EXPECT_EQ(record["byte_runs"], nlohmann::json::array({{0x4200, 0x600}}));
            EXPECT_EQ(record["outcome"], "damaged");
            return;
        }
    }
    ADD_FAILURE() << "A.DOC was not carved up to the unreadable sector";
}

TEST_F(CarveTest, HostileFreeSpaceGivesBoundedOutput)
{
    struct Case {
        std::string image;
        std::set<std::string> carved; // inner paths
        int status;
    };
    const Case cases[] = {
        // A document cut by the image's end: carved up to it, damaged.
        {"end.img", {"[unallocated]/0x00167A00"}, 1},
        // A signature at every sector: the first candidate reads on to the
        // image's end, and the scan goes on after it, so one output holds
        // it all rather than one per sector.
        {"every.img", {"[unallocated]/0x00000200"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.image);
        const fs::path out = work_ / (c.image + ".out");
        const fs::path report = work_ / (c.image + ".jsonl");
        const RunResult r =
            Run({"-r", "--carve", c.image, "-o", out.string(), "--report", report.string()});
        EXPECT_EQ(r.status, c.status) << r.err;
        std::set<std::string> carved;
        for (const nlohmann::json &record : Carved(Records(report))) {
            carved.insert(record["inner_path"].get<std::string>());
            EXPECT_LE(record["size"].get<uint64_t>(), uint64_t{4} << 20);
        }
        EXPECT_EQ(carved, c.carved);
        uint64_t written = 0;
        if (fs::exists(out)) {
            for (const auto &e : fs::recursive_directory_iterator(out)) {
                written += e.is_regular_file() ? e.file_size() : 0;
            }
        }
        // The text of a document is at most about its bytes.
        EXPECT_LE(written, 2 * fs::file_size(dir_ / c.image));
    }
}

} // namespace
} // namespace pfs::test
