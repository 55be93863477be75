// pfsconv --identify in the forms that archives read, run on the seven
// examples, the real document and a file that is not PFS, and checked field
// by field against the expected text below: Siegfried's JSON (--sf), DROID's
// CSV (--csv) and the PUID alone (--puid).
#include "archive_fixture.h"
#include "records/sha256.h"

#include <map>
#include <nlohmann/json.hpp>
#include <regex>

namespace pfs::test {
namespace {

using json = nlohmann::ordered_json;

// Each file's two Siegfried matches (pronom, pfsfilter) as expected.
const std::map<std::string, std::string> kMatches = {
    {"first_choice_2.doc", R"([
      {"ns":"pronom","id":"fmt/1282","format":"PFS: First Choice 2.0","version":"2.0",
       "mime":"application/x-pfs-first-choice","class":"Word Processor",
       "basis":"byte match at [[9 9] [18 1]]","warning":""},
      {"ns":"pfsfilter","id":"1017","format":"PFS: First Choice 2.0","version":"2.0",
       "mime":"application/x-pfs-first-choice","class":"Word Processor",
       "basis":"byte match at [[9 9] [18 1]]","warning":""}])"},
    {"first_choice_3.doc", R"([
      {"ns":"pronom","id":"fmt/1283","format":"PFS: First Choice 3.0","version":"3.0",
       "mime":"application/x-pfs-first-choice","class":"Word Processor",
       "basis":"byte match at [[9 9] [18 1]]","warning":""},
      {"ns":"pfsfilter","id":"1058","format":"PFS: First Choice 3.0","version":"3.0",
       "mime":"application/x-pfs-first-choice","class":"Word Processor",
       "basis":"byte match at [[9 9] [18 1]]","warning":""}])"},
    {"prowrite_1.doc", R"([
      {"ns":"pronom","id":"x-fmt/353","format":"Professional Write 1","version":"1",
       "mime":"application/x-pfs-professional-write","class":"Word Processor",
       "basis":"byte match at 641, 6","warning":""},
      {"ns":"pfsfilter","id":"1014","format":"Professional Write 1","version":"1",
       "mime":"application/x-pfs-professional-write","class":"Word Processor",
       "basis":"byte match at 641, 6","warning":""}])"},
    {"prowrite_2.doc", R"([
      {"ns":"pronom","id":"x-fmt/353","format":"Professional Write 2","version":"2",
       "mime":"application/x-pfs-professional-write","class":"Word Processor",
       "basis":"byte match at 641, 6","warning":""},
      {"ns":"pfsfilter","id":"1015","format":"Professional Write 2","version":"2",
       "mime":"application/x-pfs-professional-write","class":"Word Processor",
       "basis":"byte match at 641, 6","warning":""}])"},
    {"write_a.doc", R"([
      {"ns":"pronom","id":"fmt/1414","format":"PFS: WRITE A","version":"A",
       "mime":"application/x-pfs-write","class":"Word Processor",
       "basis":"byte match at [[641 6] [649 1]]","warning":""},
      {"ns":"pfsfilter","id":"1012","format":"PFS: WRITE A","version":"A",
       "mime":"application/x-pfs-write","class":"Word Processor",
       "basis":"byte match at [[641 6] [649 1]]","warning":""}])"},
    {"write_b.doc", R"([
      {"ns":"pronom","id":"fmt/1414","format":"PFS: WRITE B","version":"B",
       "mime":"application/x-pfs-write","class":"Word Processor",
       "basis":"byte match at [[641 6] [649 1]]","warning":""},
      {"ns":"pfsfilter","id":"1013","format":"PFS: WRITE B","version":"B",
       "mime":"application/x-pfs-write","class":"Word Processor",
       "basis":"byte match at [[641 6] [649 1]]","warning":""}])"},
    {"writing_assistant.doc", R"([
      {"ns":"pronom","id":"UNKNOWN","format":"","version":"","mime":"",
       "class":"Word Processor","basis":"byte match at 641, 6",
       "warning":"no PRONOM entry for IBM Writing Assistant"},
      {"ns":"pfsfilter","id":"1016","format":"IBM Writing Assistant","version":"",
       "mime":"application/x-ibm-writing-assistant","class":"Word Processor",
       "basis":"byte match at 641, 6","warning":""}])"},
    {"real.pw", R"([
      {"ns":"pronom","id":"x-fmt/353","format":"Professional Write 2","version":"2",
       "mime":"application/x-pfs-professional-write","class":"Word Processor",
       "basis":"byte match at 641, 6","warning":""},
      {"ns":"pfsfilter","id":"1015","format":"Professional Write 2","version":"2",
       "mime":"application/x-pfs-professional-write","class":"Word Processor",
       "basis":"byte match at 641, 6","warning":""}])"},
    {"notes.txt", R"([
      {"ns":"pronom","id":"UNKNOWN","format":"","version":"","mime":"","class":"",
       "basis":"","warning":"no match"},
      {"ns":"pfsfilter","id":"UNKNOWN","format":"","version":"","mime":"","class":"",
       "basis":"","warning":"no match"}])"},
};

// Each file's DROID columns from METHOD to the end but SIZE and the hash:
// METHOD, STATUS, TYPE, EXT, LAST_MODIFIED, EXTENSION_MISMATCH, FORMAT_COUNT,
// PUID, MIME_TYPE, FORMAT_NAME, FORMAT_VERSION.
const std::map<std::string, std::string> kDroid = {
    {"first_choice_2.doc",
     R"("Signature","Done","File","doc","2026-12-22T10:00:00","false","1","fmt/1282","application/x-pfs-first-choice","PFS: First Choice 2.0","2.0")"},
    {"first_choice_3.doc",
     R"("Signature","Done","File","doc","2026-12-22T10:00:00","false","1","fmt/1283","application/x-pfs-first-choice","PFS: First Choice 3.0","3.0")"},
    {"prowrite_1.doc",
     R"("Signature","Done","File","doc","2026-12-22T10:00:00","false","1","x-fmt/353","application/x-pfs-professional-write","Professional Write 1","1")"},
    {"prowrite_2.doc",
     R"("Signature","Done","File","doc","2026-12-22T10:00:00","false","1","x-fmt/353","application/x-pfs-professional-write","Professional Write 2","2")"},
    {"write_a.doc",
     R"("Signature","Done","File","doc","2026-12-22T10:00:00","false","1","fmt/1414","application/x-pfs-write","PFS: WRITE A","A")"},
    {"write_b.doc",
     R"("Signature","Done","File","doc","2026-12-22T10:00:00","false","1","fmt/1414","application/x-pfs-write","PFS: WRITE B","B")"},
    {"writing_assistant.doc",
     R"("Signature","Done","File","doc","2026-12-22T10:00:00","false","1","pfsfilter/1016","application/x-ibm-writing-assistant","IBM Writing Assistant","")"},
    {"real.pw",
     R"("Signature","Done","File","pw","2026-12-22T10:00:00","false","1","x-fmt/353","application/x-pfs-professional-write","Professional Write 2","2")"},
    {"notes.txt", R"("","Done","File","txt","2026-12-22T10:00:00","false","0","","","","")"},
};

class ArchiveIdentify : public ArchiveTest {
  protected:
    std::string Digest(const std::string &name)
    {
        std::string error;
        return records::DigestFile((dir / name).string(), error)->sha256;
    }
};

TEST_F(ArchiveIdentify, SiegfriedJsonFieldByField)
{
    const std::vector<std::string> names = CopyExamples();
    std::vector<std::string> args = {"--identify", "--sf", "--hash"};
    args.insert(args.end(), names.begin(), names.end());
    RunResult r = RunPfsconv(args, run);
    ASSERT_EQ(r.status, 0) << r.err;
    json got = json::parse(r.out);

    // The build date varies by build: its form is checked, not its value.
    ASSERT_TRUE(got["created"].is_string());
    EXPECT_TRUE(std::regex_match(got["created"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << got["created"];
    got["created"] = "BUILD";
    json expected = json::parse(R"({
      "siegfried":"pfsconv )" PFS_VERSION R"(","scandate":"2026-12-22T10:00:00Z",
      "signature":"","created":"BUILD",
      "identifiers":[{"name":"pronom","details":"built-in PFS family signatures"},
                     {"name":"pfsfilter","details":"format ids of the module"}],
      "files":[]})");
    for (const std::string &name : names) {
        json file = {{"filename", name},
                     {"filesize", std::filesystem::file_size(dir / name)},
                     {"modified", "2026-12-22T10:00:00Z"},
                     {"errors", ""},
                     {"sha256", Digest(name)}};
        file["matches"] = json::parse(kMatches.at(name));
        expected["files"].push_back(file);
    }
    EXPECT_EQ(got.dump(1), expected.dump(1));
}

TEST_F(ArchiveIdentify, SiegfriedWithoutHashAndWithAnUnreadableFileAndAnOddName)
{
    File("a\nb\xFF.doc", Read(std::filesystem::path(PFS_EXAMPLES_DIR) / "write_b.doc"));
    RunResult r = RunPfsconv({"--identify", "--sf", "a\nb\xFF.doc", "gone.doc"}, run);
    EXPECT_EQ(r.status, 1); // one file could not be read
    const json got = json::parse(r.out);
    ASSERT_EQ(got["files"].size(), 2u);
    EXPECT_EQ(got["files"][0]["filename"], "a%0Ab%FF.doc");
    EXPECT_FALSE(got["files"][0].contains("sha256"));
    EXPECT_EQ(got["files"][0]["matches"][0]["id"], "fmt/1414");
    EXPECT_EQ(got["files"][1]["errors"], "cannot open: No such file or directory");
    EXPECT_EQ(got["files"][1]["matches"][0]["id"], "UNKNOWN");
    EXPECT_EQ(r.err, "gone.doc: cannot open: No such file or directory\n");
}

TEST_F(ArchiveIdentify, DroidCsvFieldByField)
{
    const std::vector<std::string> names = CopyExamples();
    std::vector<std::string> args = {"--identify", "--csv", "--hash"};
    args.insert(args.end(), names.begin(), names.end());
    RunResult r = RunPfsconv(args, run);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected =
        R"("ID","PARENT_ID","URI","FILE_PATH","NAME","METHOD","STATUS","SIZE","TYPE","EXT",)"
        R"("LAST_MODIFIED","EXTENSION_MISMATCH","SHA256_HASH","FORMAT_COUNT","PUID",)"
        R"("MIME_TYPE","FORMAT_NAME","FORMAT_VERSION")"
        "\n";
    int id = 0;
    for (const std::string &name : names) {
        // SIZE and the hash sit between the columns of the table: put them in.
        std::string rest = kDroid.at(name);
        const std::string size = std::to_string(std::filesystem::file_size(dir / name));
        std::vector<std::string> cells;
        std::stringstream split(rest);
        for (std::string cell; std::getline(split, cell, ',');) {
            cells.push_back(cell);
        }
        ASSERT_EQ(cells.size(), 11u) << name;
        const std::string path = (dir / name).string();
        expected += "\"" + std::to_string(++id) + "\",\"\",\"file:" + path + "\",\"" + path +
                    "\",\"" + name + "\"," + cells[0] + "," + cells[1] + ",\"" + size + "\"," +
                    cells[2] + "," + cells[3] + "," + cells[4] + "," + cells[5] + ",\"" +
                    Digest(name) + "\"," + cells[6] + "," + cells[7] + "," + cells[8] + "," +
                    cells[9] + "," + cells[10] + "\n";
    }
    EXPECT_EQ(r.out, expected);
}

TEST_F(ArchiveIdentify, DroidUriIsPercentEncodedAndNamesMapBack)
{
    File("My Letters/say \"hi\".DOC", "not a document");
    RunResult r = RunPfsconv({"--identify", "--csv", "My Letters/say \"hi\".DOC"}, run);
    ASSERT_EQ(r.status, 0) << r.err;
    // The URI has no raw space or quote; FILE_PATH and NAME keep them, doubled.
    const std::string uri = "\"file:" + dir.string() + "/My%20Letters/say%20%22hi%22.DOC\"";
    EXPECT_NE(r.out.find(uri), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"say \"\"hi\"\".DOC\",\"\",\"Done\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",\"doc\","), std::string::npos) << r.out; // EXT in lower case
}

// As sf and DROID walk a folder given without -r: every file under it (sf),
// and (DROID) a row for each folder, each row's PARENT_ID naming the row of
// the folder it was found in; a name that spells an escape stays apart from
// the name it spells.
TEST_F(ArchiveIdentify, FoldersAreWalkedWithoutRecursionAsTheToolsDo)
{
    const std::string doc = Read(std::filesystem::path(PFS_EXAMPLES_DIR) / "write_b.doc");
    File("box/new\nline.doc", doc);
    File("box/new%0Aline.doc", "plain text");
    File("box/sub/c.doc", doc);
    Touch("box/sub");
    Touch("box");
    RunResult r = RunPfsconv({"--identify", "--csv", "box", "gone.doc"}, run);
    EXPECT_EQ(r.status, 1) << r.err; // gone.doc is not there
    EXPECT_EQ(r.err, "gone.doc: cannot open: No such file or directory\n");
    const std::string d = dir.string();
    const std::string t = "\"2026-12-22T10:00:00\"";
    const std::string size = std::to_string(doc.size());
    const std::string folder = "\"\",\"Done\",\"\",\"Folder\",\"\"," + t +
                               ",\"false\",\"\",\"\","
                               "\"\",\"\",\"\",\"\"\n";
    const std::string writeB = "\"Signature\",\"Done\",\"" + size + "\",\"File\",\"doc\"," + t +
                               ",\"false\",\"\",\"1\",\"fmt/1414\",\"application/x-pfs-write\","
                               "\"PFS: WRITE B\",\"B\"\n";
    const std::string rows[] = {
        "\"1\",\"\",\"file:" + d + "/box/\",\"" + d + "/box\",\"box\"," + folder,
        "\"2\",\"1\",\"file:" + d + "/box/new%0Aline.doc\",\"" + d +
            "/box/new%0Aline.doc\",\"new%0Aline.doc\"," + writeB,
        "\"3\",\"1\",\"file:" + d + "/box/new%250Aline.doc\",\"" + d +
            "/box/new%250Aline.doc\",\"new%250Aline.doc\",\"\",\"Done\",\"10\",\"File\","
            "\"doc\"," +
            t + ",\"false\",\"\",\"0\",\"\",\"\",\"\",\"\"\n",
        "\"4\",\"1\",\"file:" + d + "/box/sub/\",\"" + d + "/box/sub\",\"sub\"," + folder,
        "\"5\",\"4\",\"file:" + d + "/box/sub/c.doc\",\"" + d + "/box/sub/c.doc\",\"c.doc\"," +
            writeB,
        "\"6\",\"\",\"file:" + d + "/gone.doc\",\"" + d +
            "/gone.doc\",\"gone.doc\",\"\",\"Not found\",\"\",\"File\",\"doc\",\"\",\"false\","
            "\"\",\"0\",\"\",\"\",\"\",\"\"\n"};
    const size_t header = r.out.find('\n') + 1;
    std::string expected;
    for (const std::string &row : rows) {
        expected += row;
    }
    EXPECT_EQ(r.out.substr(header), expected);

    r = RunPfsconv({"--identify", "--sf", "box"}, run);
    EXPECT_EQ(r.status, 0) << r.err;
    const json got = json::parse(r.out);
    std::vector<std::string> names;
    for (const json &file : got["files"]) {
        names.push_back(file["filename"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"box/new%0Aline.doc", "box/new%250Aline.doc",
                                               "box/sub/c.doc"}));
}

// A folder that cannot be read is a Folder row of its own status (a test
// run as root reads every folder, and has nothing to show).
TEST_F(ArchiveIdentify, AnUnreadableFolderIsAFolderRow)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every folder";
    }
    File("locked/a.doc", "x");
    std::filesystem::permissions(dir / "locked", std::filesystem::perms::none);
    RunResult r = RunPfsconv({"--identify", "--csv", "locked"}, run);
    std::filesystem::permissions(dir / "locked", std::filesystem::perms::owner_all);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "locked: cannot read the folder: Permission denied\n");
    EXPECT_NE(r.out.find("\"1\",\"\",\"file:" + dir.string() + "/locked/\",\"" + dir.string() +
                         "/locked\",\"locked\",\"\",\"Access denied\",\"\",\"Folder\""),
              std::string::npos)
        << r.out;
}

TEST_F(ArchiveIdentify, PuidAloneAsArchivematicaExpectsIt)
{
    const std::vector<std::string> names = CopyExamples();
    const std::map<std::string, std::string> puids = {{"first_choice_2.doc", "fmt/1282"},
                                                      {"first_choice_3.doc", "fmt/1283"},
                                                      {"prowrite_1.doc", "x-fmt/353"},
                                                      {"prowrite_2.doc", "x-fmt/353"},
                                                      {"write_a.doc", "fmt/1414"},
                                                      {"write_b.doc", "fmt/1414"},
                                                      {"writing_assistant.doc", "pfsfilter/1016"},
                                                      {"real.pw", "x-fmt/353"}};
    for (const auto &[name, puid] : puids) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            continue; // no corpus
        }
        RunResult r = RunPfsconv({"--identify", "--puid", name}, run);
        EXPECT_EQ(r.status, 0) << name << r.err;
        EXPECT_EQ(r.out, puid + "\n") << name;
        EXPECT_EQ(r.err, "") << name;
    }
    RunResult r = RunPfsconv({"--identify", "--puid", "notes.txt"}, run);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "notes.txt: not a PFS document\n");
    r = RunPfsconv({"--identify", "--puid", "gone.doc"}, run);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "gone.doc: cannot open: No such file or directory\n");
}

} // namespace
} // namespace pfs::test
