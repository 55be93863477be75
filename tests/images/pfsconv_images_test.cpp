// pfsconv walking disk images like folders: a FAT12 floppy with a deleted
// document, a hard disk with two partitions, an ISO 9660 image and an E01,
// all made by make-images.sh from the sample documents. Each output must
// equal the conversion of the same document as a plain file.
#include "run_pfsconv.h"

#include <cstdio>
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

// Binary mode keeps the bytes as they are on disk, so outputs and images compare and cut at exact
// offsets. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The report holds one JSON object per line. A malformed line makes parse throw, which fails the
// test; a report that is missing gives no records, so callers first check that the record they
// want is there.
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
    // The iterator throws when dir does not exist, so the tests that expect no output check
    // fs::exists before they call this. Only regular files are collected: an empty folder leaves
    // no trace in the result.
    for (const auto &e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) {
            files.insert(e.path().lexically_relative(dir).string());
        }
    }
    return files;
}

// The images are built once for the whole suite and shared by its tests, which must therefore
// leave them unchanged. Whatever a test writes goes to work_, a folder of its own below images_.
class ImagesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        // The process ID in the name keeps two test runs on one machine from building in the same
        // folder.
        images_ = fs::temp_directory_path() / ("pfs-images-" + std::to_string(::getpid()));
        const std::string command = std::string("bash ") + PFS_MAKE_IMAGES + " " +
                                    images_.string() + " " + PFS_EXAMPLES_DIR;
        // The result is only noted here; SetUp asserts on it, so that each test reports the failed
        // script as its own failure.
        made_ = std::system(command.c_str()) == 0;
    }
    // This removes the tests' work folders too, since they lie below images_.
    static void TearDownTestSuite() { fs::remove_all(images_); }

    void SetUp() override
    {
#ifndef PFS_IMAGE_READER
        // The skip returns from SetUp and the test body does not run. It stands before the check
        // of made_, so a build without the image reader skips its tests whether or not the script
        // succeeded.
        GTEST_SKIP() << "built without libtsk: no image reader";
#endif
        ASSERT_TRUE(made_) << "make-images.sh failed";
        // The folder is named after the running test, so equal file names such as cut.img or out
        // in two tests do not collide.
        work_ = images_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The tests compare the complete set of files written, so anything left over would count
        // as unexpected output.
        fs::remove_all(work_);
        fs::create_directories(work_);
    }

    RunResult Run(std::vector<std::string> args)
    {
        RunOptions options;
        // Running inside images_ lets the tests pass bare image names. The names printed and
        // reported are built on the argument, which is why the expected strings begin with
        // floppy.img and not with a path.
        options.cwd = images_;
        return RunPfsconv(args, options);
    }

    // The text conversion of a sample document as a plain file.
    std::string Expected(const std::string &example)
    {
        // The reference text comes from pfsconv itself, not from a stored file: these tests check
        // that a document inside an image is treated like one outside it, not that the conversion
        // is right. The same sample can be asked for twice in one test, as write_a.doc is for
        // floppy.img and floppy.E01, and both runs write the same output name; hence --force.
        const fs::path out = work_ / (example + ".expected.txt");
        const RunResult r =
            Run({std::string(PFS_EXAMPLES_DIR) + "/" + example, "-o", out, "--force"});
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
        // void. After a failure the text returned is whatever the output file holds, or empty.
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
    // outputs must be complete, as it is compared with all files written; names is a sample of the
    // report and may leave files out. An empty puid means that the image's record has neither a
    // puid nor a format.
    struct Case {
        std::string image;
        // output under OUTDIR -> the sample it holds
        std::map<std::string, std::string> outputs;
        // names in the report -> allocated
        std::map<std::string, bool> names;
        // the image's own record: fmt/1087 for a raw image holding FAT
        std::string puid;
    };
    // The deleted document is the one with a leading underscore: FAT overwrites the first
    // character of a deleted name, so that letter is lost. NO#TE keeps its # in the output path,
    // while the report writes it as %23, because there a plain # separates the image from the path
    // inside it.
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
          {"floppy.img#NO%23TE.DOC", true}},
         "fmt/1087"},
        {"floppy.E01",
         {{"floppy.E01/LETTERS/MEMO.txt", "write_a.doc"},
          {"floppy.E01/REPORT.txt", "prowrite_2.doc"},
          {"floppy.E01/_ONE.txt", "first_choice_3.doc"},
          {"floppy.E01/NO#TE.txt", "first_choice_2.doc"}},
         {{"floppy.E01#REPORT.DOC", true}},
         ""},
        {"disk.img",
         {{"disk.img/p1/A.txt", "prowrite_1.doc"}, {"disk.img/p2/B.txt", "writing_assistant.doc"}},
         {{"disk.img#p1/A.DOC", true}, {"disk.img#p2/B.DOC", true}},
         "fmt/1087"},
        {"cd.iso",
         {{"cd.iso/LETTERS/NOTE.txt", "write_b.doc"}},
         {{"cd.iso#LETTERS/NOTE.DOC", true}},
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.image);
        // Each image gets its own output folder, so that FilesUnder sees the files of this case
        // alone.
        const fs::path out = work_ / (c.image + ".out");
        const fs::path report = work_ / (c.image + ".jsonl");
        const RunResult r = Run({"-r", c.image, "-o", out.string() + "/", "--report", report});
        ASSERT_EQ(r.status, 0) << r.err;
        std::set<std::string> expected;
        for (const auto &[output, example] : c.outputs) {
            expected.insert(output);
            EXPECT_EQ(ReadAll(out / output), Expected(example)) << output;
        }
        // Comparing whole sets catches a file too many, such as a second copy or a stray system
        // file, as well as one missing.
        EXPECT_EQ(FilesUnder(out), expected);
        std::map<std::string, nlohmann::json> byPath;
        for (const nlohmann::json &record : Records(report)) {
            byPath[record["path"].get<std::string>()] = record;
        }
        // This has to come before the lookups below: operator[] on the map would create a null
        // record for a missing image, and the is_null checks would then pass on it.
        ASSERT_TRUE(byPath.count(c.image));
        EXPECT_EQ(byPath[c.image]["outcome"], "container");
        if (c.puid.empty()) {
            // is_null holds both for a field written as null and for one left out of the record,
            // so these checks do not tell the two apart.
            EXPECT_TRUE(byPath[c.image]["puid"].is_null());
            EXPECT_TRUE(byPath[c.image]["format"].is_null());
        } else {
            EXPECT_EQ(byPath[c.image]["puid"], c.puid);
            EXPECT_EQ(byPath[c.image]["format"], "FAT Disk Image");
        }
        EXPECT_TRUE(byPath[c.image]["format_id"].is_null());
        for (const auto &[name, allocated] : c.names) {
            // Stops here for the same reason as above: a missing name would otherwise be inserted
            // as an empty record and produce a row of misleading failures.
            ASSERT_TRUE(byPath.count(name)) << name;
            EXPECT_EQ(byPath[name]["outcome"], "converted") << name;
            EXPECT_FALSE(byPath[name]["sha256"].is_null()) << name;
            // The value from the names map: false for the deleted _ONE.DOC, true for the files
            // still listed in their folder.
            EXPECT_EQ(byPath[name]["allocated"], allocated) << name;
            EXPECT_EQ(byPath[name]["container"], c.image) << name;
            EXPECT_EQ(byPath[name]["carved"], false) << name;
        }
        // The image itself lies on disk.
        EXPECT_TRUE(byPath[c.image]["container"].is_null());
        EXPECT_TRUE(byPath[c.image]["byte_runs"].is_null());
    }
}

// What a command prints on stdout.
std::string Output(const std::string &command)
{
    std::string text;
    // popen runs the command through the shell and captures stdout only. Neither a failed start
    // nor the exit status is reported: the caller gets the text printed so far, often none, and
    // its comparison has to notice.
    if (FILE *pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        // fread returns 0 at the end of the output, which ends the loop. The count n is passed on
        // to append because icat prints raw file content, where a zero byte must not end the text.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            text.append(buffer, n);
        }
        ::pclose(pipe);
    }
    return text;
}

// The image sectors istat lists for an inode (numbered from the start of
// its file system).
std::vector<uint64_t>
IstatSectors(const std::string &image, uint64_t partitionOffset, uint64_t inode)
{
    // The tool takes the partition's start in sectors, while the record gives it in bytes: an
    // offset of 32256 becomes -o 63, and an image without partitions, at offset 0, gives -o 0.
    const std::string text = Output("istat -o " + std::to_string(partitionOffset / 512) + " " +
                                    image + " " + std::to_string(inode));
    std::vector<uint64_t> sectors;
    const size_t at = text.find("Sectors:\n");
    // Without the heading the list stays empty, and the caller's comparison with its own,
    // non-empty list fails.
    if (at == std::string::npos) {
        return sectors;
    }
    // The 9 skips the heading and its line break, eight characters and one. Extraction then reads
    // numbers across lines, as line breaks count as white space, and stops at the first word that
    // is not a number.
    std::istringstream list(text.substr(at + 9));
    for (uint64_t sector; list >> sector;) {
        // Moves the number from the file system to the image: sector 10 of a partition that starts
        // at sector 63 is sector 73 of the image.
        sectors.push_back(partitionOffset / 512 + sector);
    }
    return sectors;
}

// A record's byte runs are where The Sleuth Kit maps the file: the sectors
// istat lists for its inode, and bytes there that are icat's, for a deleted
// file on a floppy and for a file in a hard disk's second partition.
TEST_F(ImagesTest, ByteRunsAreWhereTheSleuthKitFindsTheFile)
{
    // The two cases differ in what could go wrong: the deleted file no longer has a live directory
    // entry, and the file in the second partition needs the partition's offset added to its
    // sectors.
    struct Case {
        std::string image;
        std::string path;
        bool allocated;
        std::string innerPath;
    };
    const Case cases[] = {
        {"floppy.img", "floppy.img#_ONE.DOC", false, "_ONE.DOC"},
        {"disk.img", "disk.img#p2/B.DOC", true, "p2/B.DOC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const fs::path report = work_ / (c.image + ".jsonl");
        const RunResult r = Run(
            {"-r", c.image, "-o", (work_ / c.image).string() + "/", "--report", report.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        // Stays null when no line of the report has the wanted path, which the assertion after the
        // loop turns into a failure.
        nlohmann::json record;
        for (const nlohmann::json &line : Records(report)) {
            if (line["path"] == c.path) {
                record = line;
            }
        }
        ASSERT_FALSE(record.is_null());
        EXPECT_EQ(record["allocated"], c.allocated);
        EXPECT_EQ(record["inner_path"], c.innerPath);
        // These conversions throw if the field is null or not a number, so a record without a
        // position ends the test here.
        const uint64_t offset = record["partition_offset"];
        const uint64_t inode = record["inode"];
        const std::string image = (images_ / c.image).string();
        const std::string whole = ReadAll(image);
        std::vector<uint64_t> sectors;
        std::string bytes;
        for (const nlohmann::json &run : record["byte_runs"]) {
            const uint64_t at = run[0];
            const uint64_t length = run[1];
            // Lists each sector the run touches, including a last one used only in part. A run at
            // byte 1024 with length 600 ends at 1624: sectors 2 and 3 start before that, at 1024
            // and 1536, and sector 4, at 2048, does not.
            for (uint64_t s = at / 512; s * 512 < at + length; ++s) {
                sectors.push_back(s);
            }
            // Appending the runs in the record's order rebuilds the file, so a fragmented file
            // only matches if its runs are listed in file order.
            bytes += whole.substr(at, length);
        }
        // Two empty lists would be equal, so the comparison below proves something only if there
        // are sectors at all.
        EXPECT_FALSE(sectors.empty());
        EXPECT_EQ(sectors, IstatSectors(image, offset, inode));
        const std::string icat = Output("icat -o " + std::to_string(offset / 512) + " " + image +
                                        " " + std::to_string(inode));
        // The runs may reach past the end of the file to the end of a sector, so only the first
        // icat.size() bytes are compared. The size itself is checked next.
        EXPECT_EQ(bytes.substr(0, icat.size()), icat);
        EXPECT_EQ(record["size"], icat.size());
    }
}

// --identify names an image by its own format, and with -r (or in the
// archive forms) walks it; --puid gives fmt/1087 only for a raw image
// holding FAT, so that a wrapper falls back to another tool for the rest.
TEST_F(ImagesTest, IdentificationNamesTheImageAndWalksItWithRecursion)
{
    struct Case {
        std::vector<std::string> args;
        std::string out;
        int status;
    };
    // The output is compared as a whole, so the order of the lines is part of what is tested: the
    // image first, then its files sorted by path, with _ONE.DOC last because the underscore sorts
    // after the capitals. For --puid an image without an answer prints nothing and exits with 1,
    // whereas a file that is merely not recognised in the plain form still exits with 0.
    const Case cases[] = {
        {{"--identify", "floppy.img"}, "floppy.img: FAT Disk Image (fmt/1087)\n", 0},
        {{"--identify", "cd.iso"}, "cd.iso: disk image (iso9660)\n", 0},
        {{"--identify", "--no-images", "floppy.img"}, "floppy.img: not a PFS document\n", 0},
        {{"--identify", "--puid", "floppy.img"}, "fmt/1087\n", 0},
        {{"--identify", "--puid", "disk.img"}, "fmt/1087\n", 0},
        {{"--identify", "--puid", "floppy.E01"}, "", 1},
        {{"--identify", "--puid", "cd.iso"}, "", 1},
        {{"--identify", "-r", "floppy.img", "disk.img"},
         "floppy.img: FAT Disk Image (fmt/1087)\n"
         "floppy.img#LETTERS/MEMO.DOC: PFS: WRITE A (1012)\n"
         "floppy.img#NO%23TE.DOC: PFS: First Choice 2.0 (1017)\n"
         "floppy.img#REPORT.DOC: Professional Write 2 (1015)\n"
         "floppy.img#_ONE.DOC: PFS: First Choice 3.0 (1058)\n"
         "disk.img: FAT Disk Image (fmt/1087)\n"
         "disk.img#p1/A.DOC: Professional Write 1 (1014)\n"
         "disk.img#p2/B.DOC: IBM Writing Assistant (1016)\n",
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.back());
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
    // An image cut short fails with its name, and the run says so.
    const std::string whole = ReadAll(images_ / "floppy.img");
    // 22 * 1024 bytes are the first 44 sectors of the floppy, enough for its folder listing but
    // not for all its documents. The temporary stream closes at the end of this statement, so the
    // file is complete before pfsconv reads it.
    std::ofstream(work_ / "cut.img", std::ios::binary) << whole.substr(0, 22 * 1024);
    const RunResult cut = Run({"--identify", "-r", (work_ / "cut.img").string()});
    EXPECT_EQ(cut.status, 1);
    // The image was passed with its full path, so only the end of the reported name is searched
    // for.
    EXPECT_NE(cut.err.find("cut.img#NO%23TE.DOC: "), std::string::npos) << cut.err;
}

// The cells of one DROID CSV line, every one quoted.
std::vector<std::string> Cells(const std::string &line)
{
    std::vector<std::string> cells;
    std::string cell;
    // True between an opening and a closing quote, where a comma is text and does not end the
    // cell.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A doubled quote inside a quoted cell stands for one quote character. It has to be tested
        // before the single quote, which would end the cell: "a""b" gives a"b. The extra ++i skips
        // the second quote of the pair.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            cell += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    // The last cell has no comma after it, so it is added here. An empty line therefore gives one
    // empty cell, not none.
    cells.push_back(cell);
    return cells;
}

std::string Sha256Of(const fs::path &file)
{
    // sha256sum prints the digest as 64 hexadecimal digits before the file name. Using it gives a
    // value computed independently of pfsconv.
    return Output("sha256sum '" + file.string() + "'").substr(0, 64);
}

// DROID's form: the image is a Container row, its folders Folder rows, and
// each file's row names IMAGE#PATH under the image's absolute path, points
// at its folder's row and carries the digest of the sample it holds.
TEST_F(ImagesTest, TheCsvFormHasARowForEachFolderAndFileInsideTheImage)
{
    // No -r is given: the CSV form walks the images without it.
    const RunResult r = Run({"--identify", "--csv", "--hash", "floppy.img", "disk.img"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    const std::vector<std::string> header = Cells(line);
    std::map<std::string, std::map<std::string, std::string>> byPath;
    std::map<std::string, std::string> pathOfId;
    while (std::getline(lines, line)) {
        const std::vector<std::string> cells = Cells(line);
        // Both the count and the index below rely on this: a row longer than the header would read
        // past the end of header.
        ASSERT_EQ(cells.size(), header.size()) << line;
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < cells.size(); ++i) {
            row[header[i]] = cells[i];
        }
        // Rows refer to their parent by ID. Keeping the path of each ID lets the test compare
        // parents by path, so it does not depend on how the IDs are numbered.
        pathOfId[row["ID"]] = row["FILE_PATH"];
        byPath[row["FILE_PATH"]] = row;
    }
    // The rows carry absolute paths although the images were named relatively, so the expected
    // paths are put together from this prefix.
    const std::string base = fs::absolute(images_).lexically_normal().string();
    struct Want {
        std::string path; // under base
        std::string type;
        std::string parent; // its parent row's path under base, "" for none
        std::string puid;
        std::string sample; // the sample whose digest it carries, "" for none
    };
    // A selection of the rows, not all of them: further rows in the output do not fail the test.
    const Want want[] = {
        {"/floppy.img", "Container", "", "fmt/1087", ""},
        {"/floppy.img#LETTERS", "Folder", "/floppy.img", "", ""},
        {"/floppy.img#LETTERS/MEMO.DOC", "File", "/floppy.img#LETTERS", "fmt/1414", "write_a.doc"},
        {"/floppy.img#NO%23TE.DOC", "File", "/floppy.img", "fmt/1282", "first_choice_2.doc"},
        {"/floppy.img#_ONE.DOC", "File", "/floppy.img", "fmt/1283", "first_choice_3.doc"},
        {"/disk.img", "Container", "", "fmt/1087", ""},
        {"/disk.img#p2", "Folder", "/disk.img", "", ""},
        {"/disk.img#p2/B.DOC", "File", "/disk.img#p2", "pfsfilter/1016", "writing_assistant.doc"},
    };
    for (const Want &w : want) {
        SCOPED_TRACE(w.path);
        ASSERT_TRUE(byPath.count(base + w.path));
        std::map<std::string, std::string> &row = byPath[base + w.path];
        EXPECT_EQ(row["TYPE"], w.type);
        // An image's row has an empty PARENT_ID, and looking that up gives an empty path, which is
        // what is wanted for it. An unknown ID also gives an empty path and so fails for each row
        // that should have a parent.
        EXPECT_EQ(w.parent.empty() ? "" : base + w.parent, pathOfId[row["PARENT_ID"]]);
        EXPECT_EQ(row["PUID"], w.puid);
        if (!w.sample.empty()) {
            EXPECT_EQ(row["SHA256_HASH"], Sha256Of(fs::path(PFS_EXAMPLES_DIR) / w.sample));
            EXPECT_EQ(row["SIZE"],
                      std::to_string(fs::file_size(fs::path(PFS_EXAMPLES_DIR) / w.sample)));
        }
    }
    // The URI keeps the escaped %23 just as the path does, while NAME shows the file's real name
    // with its #.
    EXPECT_EQ(byPath[base + "/floppy.img#NO%23TE.DOC"]["URI"],
              "file:" + base + "/floppy.img#NO%23TE.DOC");
    EXPECT_EQ(byPath[base + "/floppy.img#NO%23TE.DOC"]["NAME"], "NO#TE.DOC");
}

// Siegfried's form walks the image too: the image matched as fmt/1087 and
// each file named IMAGE#PATH, the notation sf uses inside archives.
TEST_F(ImagesTest, TheSiegfriedFormNamesFilesInsideTheImage)
{
    const RunResult r = Run({"--identify", "--sf", "floppy.img", "cd.iso"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> pronom;
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    for (const nlohmann::json &file : doc["files"]) {
        // Only the first match of each file is looked at, so the list of matches must not be
        // empty.
        pronom[file["filename"]] = file["matches"][0]["id"];
    }
    const std::map<std::string, std::string> want = {
        {"floppy.img", "fmt/1087"},
        {"floppy.img#LETTERS/MEMO.DOC", "fmt/1414"},
        {"floppy.img#NO%23TE.DOC", "fmt/1282"},
        {"floppy.img#REPORT.DOC", "x-fmt/353"},
        {"floppy.img#_ONE.DOC", "fmt/1283"},
        {"cd.iso", "UNKNOWN"},
        {"cd.iso#LETTERS/NOTE.DOC", "fmt/1414"},
    };
    // Whole maps are compared, so a file too many in the output fails as well. The ISO image is
    // listed as UNKNOWN, but its document is still identified.
    EXPECT_EQ(pronom, want);
}

// --characterize IMAGE#PATH describes the file inside the image as it
// describes the same document on disk; the image itself is refused with a
// hint at the notation.
TEST_F(ImagesTest, CharacterizeReadsAFileInsideTheImage)
{
    // Cuts the name of the file out of the XML, the one part that must differ between the two
    // descriptions. The closing tag stays, in both texts alike, and a text without the element
    // comes back unchanged.
    const auto withoutFile = [](std::string xml) {
        const size_t at = xml.find("<file>");
        const size_t end = xml.find("</file>");
        return at == std::string::npos || end == std::string::npos ? xml : xml.erase(at, end - at);
    };
    struct Case {
        std::string name;
        std::string sample;
    };
    const Case cases[] = {{"floppy.img#_ONE.DOC", "first_choice_3.doc"},
                          {"floppy.img#NO%23TE.DOC", "first_choice_2.doc"},
                          {"disk.img#p2/B.DOC", "writing_assistant.doc"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult inside = Run({"--characterize", c.name});
        ASSERT_EQ(inside.status, 0) << inside.err;
        EXPECT_NE(inside.out.find("<file>" + c.name + "</file>"), std::string::npos);
        const RunResult plain =
            Run({"--characterize", std::string(PFS_EXAMPLES_DIR) + "/" + c.sample});
        ASSERT_EQ(plain.status, 0) << plain.err;
        // Apart from the name, the two descriptions must agree to the byte, so nothing in them may
        // depend on where the document lies.
        EXPECT_EQ(withoutFile(inside.out), withoutFile(plain.out));
    }
    // The two refusals share status 1 and differ in the message: a bare image name gets the hint,
    // a path not found in the image is named in full.
    const RunResult image = Run({"--characterize", "floppy.img"});
    EXPECT_EQ(image.status, 1);
    EXPECT_NE(image.err.find("floppy.img: is a disk image: name a file in it as IMAGE#PATH"),
              std::string::npos)
        << image.err;
    const RunResult missing = Run({"--characterize", "floppy.img#GONE.DOC"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("floppy.img#GONE.DOC: no such file in the image"), std::string::npos)
        << missing.err;
}

// An image inside an image is walked one level deep: its files are named
// OUTER#PATH#INNER, written under OUTDIR/OUTER/PATH/, and identified under
// the inner image's row.
TEST_F(ImagesTest, AnImageInsideAnImageIsWalkedOneLevelDeep)
{
    const fs::path out = work_ / "out";
    const fs::path report = work_ / "nest.jsonl";
    const RunResult r = Run({"-r", "nest.img", "-o", out.string() + "/", "--report", report});
    ASSERT_EQ(r.status, 0) << r.err;
    // The inner image becomes a folder under the outer one, with its whole name including the
    // extension, so TOP.txt lies beside a folder named FLOPPY.IMA.
    const std::map<std::string, std::string> outputs = {
        {"nest.img/TOP.txt", "prowrite_1.doc"},
        {"nest.img/FLOPPY.IMA/LETTERS/MEMO.txt", "write_a.doc"},
        {"nest.img/FLOPPY.IMA/REPORT.txt", "prowrite_2.doc"},
        {"nest.img/FLOPPY.IMA/_ONE.txt", "first_choice_3.doc"},
        {"nest.img/FLOPPY.IMA/NO#TE.txt", "first_choice_2.doc"}};
    std::set<std::string> expected;
    for (const auto &[output, example] : outputs) {
        expected.insert(output);
        EXPECT_EQ(ReadAll(out / output), Expected(example)) << output;
    }
    EXPECT_EQ(FilesUnder(out), expected);
    std::map<std::string, nlohmann::json> byPath;
    for (const nlohmann::json &record : Records(report)) {
        byPath[record["path"].get<std::string>()] = record;
    }
    ASSERT_TRUE(byPath.count("nest.img#FLOPPY.IMA"));
    EXPECT_EQ(byPath["nest.img#FLOPPY.IMA"]["outcome"], "container");
    EXPECT_EQ(byPath["nest.img#FLOPPY.IMA"]["puid"], "fmt/1087");
    EXPECT_EQ(byPath["nest.img#FLOPPY.IMA"]["container"], "nest.img");
    ASSERT_TRUE(byPath.count("nest.img#FLOPPY.IMA#_ONE.DOC"));
    const nlohmann::json &deleted = byPath["nest.img#FLOPPY.IMA#_ONE.DOC"];
    // The container is the nearest image, not the outermost, and inner_path is counted from that
    // one, so it does not mention FLOPPY.IMA.
    EXPECT_EQ(deleted["container"], "nest.img#FLOPPY.IMA");
    EXPECT_EQ(deleted["inner_path"], "_ONE.DOC");
    EXPECT_EQ(deleted["allocated"], false);
    EXPECT_EQ(deleted["sha256"], Sha256Of(fs::path(PFS_EXAMPLES_DIR) / "first_choice_3.doc"));

    const RunResult ids = Run({"--identify", "-r", "nest.img"});
    EXPECT_EQ(ids.status, 0) << ids.err;
    // The files of the inner image follow directly after its own line, before the outer image goes
    // on with TOP.DOC.
    EXPECT_EQ(ids.out, "nest.img: FAT Disk Image (fmt/1087)\n"
                       "nest.img#FLOPPY.IMA: FAT Disk Image (fmt/1087)\n"
                       "nest.img#FLOPPY.IMA#LETTERS/MEMO.DOC: PFS: WRITE A (1012)\n"
                       "nest.img#FLOPPY.IMA#NO%23TE.DOC: PFS: First Choice 2.0 (1017)\n"
                       "nest.img#FLOPPY.IMA#REPORT.DOC: Professional Write 2 (1015)\n"
                       "nest.img#FLOPPY.IMA#_ONE.DOC: PFS: First Choice 3.0 (1058)\n"
                       "nest.img#TOP.DOC: Professional Write 1 (1014)\n");

    // DROID's rows: the inner image a Container under the outer one, its
    // folder under it, its files under their folder.
    const RunResult csv = Run({"--identify", "--csv", "nest.img"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::istringstream lines(csv.out);
    std::string line;
    std::getline(lines, line);
    const std::vector<std::string> header = Cells(line);
    // Each value holds two cells, the parent's ID and then the type; the row's own ID goes into
    // pathOfId.
    std::map<std::string, std::vector<std::string>> rows; // FILE_PATH -> ID, PARENT_ID, TYPE
    std::map<std::string, std::string> pathOfId;
    const std::string base = fs::absolute(images_).lexically_normal().string();
    while (std::getline(lines, line)) {
        const std::vector<std::string> cells = Cells(line);
        ASSERT_EQ(cells.size(), header.size()) << line;
        // The columns are taken by position here: 0 is the row's ID, 1 its parent's, 3 the path
        // and 8 the type. Cutting off base assumes that each path starts with it.
        pathOfId[cells[0]] = cells[3].substr(base.size());
        rows[cells[3].substr(base.size())] = {cells[1], cells[8]};
    }
    const std::map<std::string, std::pair<std::string, std::string>> want = {
        {"/nest.img", {"", "Container"}},
        {"/nest.img#FLOPPY.IMA", {"/nest.img", "Container"}},
        {"/nest.img#FLOPPY.IMA#LETTERS", {"/nest.img#FLOPPY.IMA", "Folder"}},
        {"/nest.img#FLOPPY.IMA#LETTERS/MEMO.DOC", {"/nest.img#FLOPPY.IMA#LETTERS", "File"}},
        {"/nest.img#FLOPPY.IMA#NO%23TE.DOC", {"/nest.img#FLOPPY.IMA", "File"}},
        {"/nest.img#FLOPPY.IMA#REPORT.DOC", {"/nest.img#FLOPPY.IMA", "File"}},
        {"/nest.img#FLOPPY.IMA#_ONE.DOC", {"/nest.img#FLOPPY.IMA", "File"}},
        {"/nest.img#TOP.DOC", {"/nest.img", "File"}}};
    std::map<std::string, std::pair<std::string, std::string>> got;
    // The parents are resolved only after all rows have been read, so a row may come before or
    // after its parent.
    for (const auto &[path, row] : rows) {
        got[path] = {row[0].empty() ? "" : pathOfId[row[0]], row[1]};
    }
    EXPECT_EQ(got, want);

    const RunResult one = Run({"--characterize", "nest.img#FLOPPY.IMA#_ONE.DOC"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("<file>nest.img#FLOPPY.IMA#_ONE.DOC</file>"), std::string::npos);
}

TEST_F(ImagesTest, AnImageWithoutRecursionIsRefusedWithAHint)
{
    struct Case {
        std::vector<std::string> args;
    };
    const fs::path single = work_ / "one.txt";
    const fs::path folder = work_ / "batch";
    // Without -r an image is refused both for a single output file and for an output folder, told
    // apart by the trailing slash.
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
    // The folder may have been created before the refusal; what counts is that no file is in it.
    // The check for existence comes first because FilesUnder throws on a missing folder.
    EXPECT_TRUE(!fs::exists(folder) || FilesUnder(folder).empty());
}

TEST_F(ImagesTest, NoImagesTreatsAnImageAsAnyOtherFile)
{
    const fs::path out = work_ / "out";
    // Even with -r the image is not opened: it is tried as a document itself, and fails as one.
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
    // The broken image is named first, so the text from cd.iso shows that the run went on after
    // the failure.
    const RunResult r = Run({"-r", (work_ / "cut.img").string(), (images_ / "cd.iso").string(),
                             "-o", out.string() + "/"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cut.img#NO%23TE.DOC: the file could not be read"), std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(out / "cd.iso/LETTERS/NOTE.txt"));
    // Which documents of the cut image still convert is left open. The loop only requires that
    // each file written lies under the folder of one of the two images; rfind with position 0
    // tests for a prefix.
    for (const std::string &file : FilesUnder(out)) {
        EXPECT_TRUE(file.rfind("cut.img/", 0) == 0 || file.rfind("cd.iso/", 0) == 0) << file;
    }
}

} // namespace
} // namespace pfs::test
