#include "records/droid_csv.h"
#include "records/family_facts.h"
#include "records/siegfried_basis.h"
#include "records/siegfried_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>

namespace pfs::records {
namespace {

using json = nlohmann::ordered_json;

constexpr std::time_t k20261222T100000Z = 1797933600;

FormatFacts WriteB()
{
    return *FamilyFacts(1013);
}

FormatFacts WritingAssistant()
{
    return *FamilyFacts(1016);
}

IdentificationRecord File(std::string path, std::optional<FormatFacts> format)
{
    IdentificationRecord id;
    id.path = path;
    id.absolutePath = "/data/" + path;
    id.size = 2048;
    id.modified = k20261222T100000Z;
    id.sha256 = std::string(64, 'c');
    id.format = std::move(format);
    return id;
}

TEST(SiegfriedBasis, OneRangeAndSeveralInSiegfriedsForms)
{
    const ByteRange one[] = {{641, 6}};
    const ByteRange two[] = {{9, 9}, {18, 1}};
    EXPECT_EQ(SiegfriedBasis(one), "byte match at 641, 6");
    EXPECT_EQ(SiegfriedBasis(two), "byte match at [[9 9] [18 1]]");
    EXPECT_EQ(SiegfriedBasis({}), "");
}

TEST(SiegfriedJson, FieldByFieldAsSiegfriedWritesThem)
{
    IdentificationRecord unreadable;
    unreadable.path = "gone\n.doc";
    unreadable.absolutePath = "/data/gone\n.doc";
    unreadable.error = "No such file or directory";
    const IdentificationRecord files[] = {File("b.doc", WriteB()),
                                          File("wa.doc", WritingAssistant()),
                                          File("notes.txt", std::nullopt), unreadable};
    SiegfriedRun run{"pfsconv 0.1.0", "0.1.0", k20261222T100000Z, "2026-12-01T08:00:00Z", true};
    std::string text = SiegfriedJson(run, files);
    ASSERT_EQ(text.back(), '\n');
    json expected = json::parse(R"({
      "siegfried": "0.1.0", "scandate": "2026-12-22T10:00:00Z", "signature": "SIG",
      "created": "2026-12-01T08:00:00Z",
      "identifiers": [{"name": "pronom", "details": "SIG; PRONOM v97 names; pfsconv 0.1.0"},
                      {"name": "pfsfilter",
                       "details": "SIG; format ids of the module; pfsconv 0.1.0"}],
      "files": [
        {"filename": "b.doc", "filesize": 2048, "modified": "2026-12-22T10:00:00Z", "errors": "",
         "sha256": "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
         "matches": [
           {"ns": "pronom", "id": "fmt/1414", "format": "PFS:Write Document", "version": "",
            "mime": "application/x-pfs-write", "class": "Word Processor",
            "basis": "byte match at [[641 6] [649 1]]", "warning": "extension mismatch"},
           {"ns": "pfsfilter", "id": "1013", "format": "PFS: WRITE B", "version": "B",
            "mime": "application/x-pfs-write", "class": "Word Processor",
            "basis": "extension match doc; byte match at [[641 6] [649 1]]", "warning": ""}]},
        {"filename": "wa.doc", "filesize": 2048, "modified": "2026-12-22T10:00:00Z", "errors": "",
         "sha256": "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
         "matches": [
           {"ns": "pronom", "id": "UNKNOWN", "format": "", "version": "", "mime": "",
            "class": "", "basis": "",
            "warning": "no match; no PRONOM entry for IBM Writing Assistant"},
           {"ns": "pfsfilter", "id": "1016", "format": "IBM Writing Assistant", "version": "",
            "mime": "application/x-ibm-writing-assistant", "class": "Word Processor",
            "basis": "extension match doc; byte match at 641, 6", "warning": ""}]},
        {"filename": "notes.txt", "filesize": 2048, "modified": "2026-12-22T10:00:00Z",
         "errors": "",
         "sha256": "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
         "matches": [
           {"ns": "pronom", "id": "UNKNOWN", "format": "", "version": "", "mime": "",
            "class": "", "basis": "", "warning": "no match"},
           {"ns": "pfsfilter", "id": "UNKNOWN", "format": "", "version": "", "mime": "",
            "class": "", "basis": "", "warning": "no match"}]},
        {"filename": "gone%0A.doc", "filesize": 0, "modified": "",
         "errors": "No such file or directory", "sha256": "",
         "matches": [
           {"ns": "pronom", "id": "UNKNOWN", "format": "", "version": "", "mime": "",
            "class": "", "basis": "", "warning": "no match"},
           {"ns": "pfsfilter", "id": "UNKNOWN", "format": "", "version": "", "mime": "",
            "class": "", "basis": "", "warning": "no match"}]}]
    })");
    json got = json::parse(text);
    EXPECT_TRUE(std::regex_match(got["signature"].get<std::string>(),
                                 std::regex("pfsfamily-[0-9a-f]{8}\\.sig")))
        << got["signature"];
    for (json &identifier : got["identifiers"]) {
        std::string details = identifier["details"];
        identifier["details"] = "SIG" + details.substr(details.find(';'));
    }
    got["signature"] = "SIG";
    // Key order too: Siegfried's readers go by name, people by position.
    EXPECT_EQ(got.dump(2), expected.dump(2));
}

TEST(SiegfriedJson, NoSha256WithoutHash)
{
    const IdentificationRecord files[] = {File("b.doc", WriteB())};
    json got = json::parse(SiegfriedJson({"pfsconv 0.1.0", "0.1.0", 0, "", false}, files));
    EXPECT_FALSE(got["files"][0].contains("sha256"));
}

// DROID's EXT: the text after the name's last dot, in lower case; a dot
// file such as ".profile" has no extension, nor has a name ending in a dot.
TEST(FileExtension, TheLowerCaseTextAfterTheLastDotOfTheName)
{
    const std::pair<const char *, const char *> cases[] = {
        {"LETTER.DOC", "doc"},    {"in/a.b/LETTER.Pw", "pw"},
        {".profile", ""},         {"home/.profile", ""},
        {"home/..doc", "doc"},    {"README", ""},
        {"dir.d/README", ""},     {"LETTER.", ""},
        {"My Files.old/", "old"},
    };
    for (const auto &[path, ext] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FileExtension(path), ext);
    }
}

TEST(DroidCsv, HeaderAndRowsOfDroidsColumnsEveryFieldQuoted)
{
    EXPECT_EQ(DroidCsvHeader(),
              "\"ID\",\"PARENT_ID\",\"URI\",\"FILE_PATH\",\"NAME\",\"METHOD\",\"STATUS\","
              "\"SIZE\",\"TYPE\",\"EXT\",\"LAST_MODIFIED\",\"EXTENSION_MISMATCH\","
              "\"SHA256_HASH\",\"FORMAT_COUNT\",\"PUID\",\"MIME_TYPE\",\"FORMAT_NAME\","
              "\"FORMAT_VERSION\"\n");
    IdentificationRecord folder = File("My Files/", std::nullopt);
    folder.folder = true;
    folder.size.reset();
    folder.sha256.reset();
    IdentificationRecord noHash = File("My Files/WA.DOC", WritingAssistant());
    noHash.sha256.reset();
    IdentificationRecord odd = File("say \"hi\"\xFF", std::nullopt);
    odd.sha256.reset();
    IdentificationRecord lookalike = File("new%0Aline.doc", std::nullopt);
    lookalike.sha256.reset();
    IdentificationRecord formula = File("=1+1.@x", std::nullopt);
    formula.sha256.reset();
    IdentificationRecord missing;
    missing.absolutePath = "/data/gone.doc";
    missing.error = "cannot open: No such file or directory";
    missing.status = ReadStatus::NotFound;
    IdentificationRecord locked;
    locked.absolutePath = "/data/locked";
    locked.modified = k20261222T100000Z;
    locked.error = "cannot read the folder: Permission denied";
    locked.folder = true;
    locked.status = ReadStatus::AccessDenied;
    struct RowCase {
        const char *label;
        std::optional<unsigned> parent;
        IdentificationRecord file;
        std::string row;
    };
    const std::string hash(64, 'c');
    // DROID's rules: URI as Java's File.toURI ("file:/", a folder's with a
    // final '/'); FILE_PATH and NAME the bytes, '"' doubled; METHOD
    // "Signature" for a signature match, else empty; a folder has TYPE
    // "Folder" and empty SIZE, EXT, hash and FORMAT_COUNT; STATUS "Done",
    // "Not found", "Access denied" or "Error"; LAST_MODIFIED local time
    // without zone; FORMAT_COUNT the number of matches; EXTENSION_MISMATCH
    // "true" when the extension is not one PRONOM lists for the PUID (the
    // family's own list where PRONOM has no entry); FORMAT_NAME and
    // FORMAT_VERSION PRONOM's where it has the format.
    const RowCase cases[] = {
        {"a file given by name has no parent", std::nullopt, File("b.doc", WriteB()),
         "\"1\",\"\",\"file:/data/b.doc\",\"/data/b.doc\",\"b.doc\",\"Signature\",\"Done\","
         "\"2048\",\"File\",\"doc\",\"2026-12-22T10:00:00\",\"true\",\"" +
             hash +
             "\",\"1\",\"fmt/1414\",\"application/x-pfs-write\",\"PFS:Write Document\",\"\"\n"},
        {"a folder", std::nullopt, folder,
         "\"2\",\"\",\"file:/data/My%20Files/\",\"/data/My Files\",\"My Files\",\"\",\"Done\","
         "\"\",\"Folder\",\"\",\"2026-12-22T10:00:00\",\"false\",\"\",\"\",\"\",\"\",\"\","
         "\"\"\n"},
        {"a file in it", 2u, noHash,
         "\"3\",\"2\",\"file:/data/My%20Files/WA.DOC\",\"/data/My Files/WA.DOC\",\"WA.DOC\","
         "\"Signature\",\"Done\",\"2048\",\"File\",\"doc\",\"2026-12-22T10:00:00\",\"false\","
         "\"\",\"1\",\"pfsfilter/1016\",\"application/x-ibm-writing-assistant\","
         "\"IBM Writing Assistant\",\"\"\n"},
        {"quotes and a byte that is not UTF-8", 2u, odd,
         "\"4\",\"2\",\"file:/data/say%20%22hi%22%FF\",\"/data/say \"\"hi\"\"%FF\","
         "\"say \"\"hi\"\"%FF\",\"\",\"Done\",\"2048\",\"File\",\"\","
         "\"2026-12-22T10:00:00\",\"false\",\"\",\"0\",\"\",\"\",\"\",\"\"\n"},
        {"a name that spells an escape", 2u, lookalike,
         "\"5\",\"2\",\"file:/data/new%250Aline.doc\",\"/data/new%250Aline.doc\","
         "\"new%250Aline.doc\",\"\",\"Done\",\"2048\",\"File\",\"doc\","
         "\"2026-12-22T10:00:00\",\"false\",\"\",\"0\",\"\",\"\",\"\",\"\"\n"},
        {"an extension PRONOM lists", std::nullopt, File("LETTER.PW", *FamilyFacts(1015)),
         "\"6\",\"\",\"file:/data/LETTER.PW\",\"/data/LETTER.PW\",\"LETTER.PW\",\"Signature\","
         "\"Done\",\"2048\",\"File\",\"pw\",\"2026-12-22T10:00:00\",\"false\",\"" +
             hash +
             "\",\"1\",\"x-fmt/353\",\"application/x-pfs-professional-write\","
             "\"Professional Write Text File\",\"\"\n"},
        {"a name a spreadsheet would run: NAME and EXT escaped", 2u, formula,
         "\"7\",\"2\",\"file:/data/%3D1%2B1.%40x\",\"/data/=1+1.@x\",\"%3D1+1.@x\",\"\","
         "\"Done\",\"2048\",\"File\",\"%40x\",\"2026-12-22T10:00:00\",\"false\",\"\",\"0\","
         "\"\",\"\",\"\",\"\"\n"},
        {"a file that is not there", std::nullopt, missing,
         "\"8\",\"\",\"file:/data/gone.doc\",\"/data/gone.doc\",\"gone.doc\",\"\","
         "\"Not found\",\"\",\"File\",\"doc\",\"\",\"false\",\"\",\"0\",\"\",\"\",\"\","
         "\"\"\n"},
        {"a folder that cannot be read", std::nullopt, locked,
         "\"9\",\"\",\"file:/data/locked/\",\"/data/locked\",\"locked\",\"\","
         "\"Access denied\",\"\",\"Folder\",\"\",\"2026-12-22T10:00:00\",\"false\",\"\",\"\","
         "\"\",\"\",\"\",\"\"\n"},
    };
    unsigned id = 0;
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(DroidCsvRow(++id, c.parent, c.file), c.row);
    }
}

} // namespace
} // namespace pfs::records
