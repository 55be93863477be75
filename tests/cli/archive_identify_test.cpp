// pfsconv --identify in the forms that archives read, run on the seven
// examples, the real document, files that are not PFS, hostile names, a
// file that is not there and a folder given without -r, and compared field
// by field with the hand-made expected files in expected/: Siegfried's JSON
// (--sf), DROID's CSV (--csv); and the PUID alone (--puid).
#include "archive_fixture.h"
#include "digest/sha256.h"
#include "records/name_encoding.h"

#include <map>
#include <nlohmann/json.hpp>
#include <regex>

namespace pfs::test {
namespace {

using json = nlohmann::ordered_json;

// The rule each field follows, from the tools' documented output.
const std::map<std::string, std::string> kSiegfriedRules = {
    {"siegfried", "the identifying program's version, bare, as sf writes its own"},
    {"scandate", "the run's time, RFC 3339 UTC (SOURCE_DATE_EPOCH when set)"},
    {"signature", "the name of what was compared, as sf names its signature file"},
    {"created", "when that signature set was made: the build time, RFC 3339"},
    {"identifiers", "one per namespace, name and details"},
    {"name", "the namespace"},
    {"details", "the signature set and names used, ';'-separated"},
    {"files", "one entry per file, in the order walked"},
    {"filename", "the path as given or walked; '%', controls, non-UTF-8 as %XX"},
    {"filesize", "bytes; 0 when the file could not be read"},
    {"modified", "mtime, RFC 3339 UTC; empty when unknown"},
    {"errors", "why the file could not be read, else empty"},
    {"sha256", "with -hash: lower-case hex, empty when unread"},
    {"matches", "one per namespace: pronom, then pfsfilter"},
    {"ns", "the namespace"},
    {"id", "the PUID or format id; UNKNOWN without a match"},
    {"format", "pronom: PRONOM's name; pfsfilter: the family's; empty for UNKNOWN"},
    {"version", "pronom: PRONOM's version; pfsfilter: the family's; empty for UNKNOWN"},
    {"mime", "the MIME type; empty for UNKNOWN"},
    {"class", "PRONOM's format class; empty for UNKNOWN"},
    {"basis", "'extension match EXT; ' when the namespace lists EXT, then the byte ranges"},
    {"warning", "'extension mismatch' for an extension not listed; 'no match' for UNKNOWN"},
};

// DROID's export columns in their order, each with its rule.
const std::pair<const char *, const char *> kDroidRules[] = {
    {"ID", "the row's number, from 1, in the order walked"},
    {"PARENT_ID", "the ID of the folder row the entry was found in; empty when given"},
    {"URI", "Java's File.toURI: file:/ and the percent-encoded path, a folder's with '/'"},
    {"FILE_PATH", "the absolute path; '%', controls, non-UTF-8 as %XX"},
    {"NAME", "the last name of the path, so encoded"},
    {"METHOD", "Signature for a match by bytes, else empty"},
    {"STATUS", "Done, Not found, Access denied or Error"},
    {"SIZE", "bytes; empty for a folder or a file not read"},
    {"TYPE", "File or Folder"},
    {"EXT", "the extension, lower case; empty for a folder"},
    {"LAST_MODIFIED", "mtime in local time, no zone (the run's TZ=UTC)"},
    {"EXTENSION_MISMATCH", "true when the extension is not one PRONOM lists for the PUID"},
    {"SHA256_HASH", "with --hash, lower-case hex; empty for a folder or a file not read"},
    {"FORMAT_COUNT", "the number of matches; empty for a folder"},
    {"PUID", "the PRONOM id; pfsfilter/ID where PRONOM has none"},
    {"MIME_TYPE", "the MIME type"},
    {"FORMAT_NAME", "PRONOM's name where it has the format, else the family's"},
    {"FORMAT_VERSION", "PRONOM's version where it has the format, else the family's"},
};

// Prepares the inputs on disk and replaces the placeholders of the expected files with values
// taken from those same inputs. Inputs() has to run first: Placed, Digest, Size and HaveCorpus all
// look at what it left under dir.
class ArchiveIdentify : public ArchiveTest {
  protected:
    // The inputs of the expected files: the examples, a Write document
    // named as PRONOM expects, two names that differ only by a '%'
    // sequence, one with quotes, a comma and a byte that is not UTF-8, a
    // text file, a file that is not there, a folder with a subfolder, and
    // the real document last (its lines are dropped when the corpus is not
    // there).
    std::vector<std::string> Inputs()
    {
        // CopyExamples returns the seven examples, then real.pw if the corpus is there, then
        // notes.txt. The last but one is therefore real.pw (9 names) or writing_assistant.doc (8
        // names), and erasing two names or one leaves the seven examples either way.
        std::vector<std::string> names = CopyExamples();
        const bool real = names[names.size() - 2] == "real.pw";
        names.erase(names.end() - (real ? 2 : 1), names.end()); // real.pw, notes.txt
        const std::string examples = PFS_EXAMPLES_DIR;
        Copy(examples + "/write_a.doc", "letter.pfs");
        // Under the rules above a line feed is written as %0A, so this name comes out as
        // new%0Aline.doc. The next file has that text as its real name, and the two can be told
        // apart only because '%' is encoded as well.
        Copy(examples + "/write_b.doc", "new\nline.doc");
        Copy(examples + "/prowrite_2.doc", "new%0Aline.doc");
        // The escape \xFF ends at the '.', which is no hex digit, so the name holds the single
        // byte 0xFF before ".doc".
        File("say \"hi\", \xFF.doc", "x");
        Copy(examples + "/first_choice_3.doc", "box/FC3.DOC");
        File("box/sub/notes.TXT", "no document\n");
        // Creating an entry changes the time of the folder it is made in, so the folders get their
        // fixed time only after their files are written. A file added to box below these lines
        // would put the time of the test run into the expected folder rows.
        Touch("box/sub");
        Touch("box");
        for (const char *n :
             {"letter.pfs", "new\nline.doc", "new%0Aline.doc", "say \"hi\", \xFF.doc"}) {
            names.push_back(n);
        }
        // The order here is the order of the entries in the expected files. gone.doc is named but
        // not created, and box is passed as a folder so that its contents are found by walking.
        names.insert(names.end(), {"notes.txt", "gone.doc", "box"});
        // The real document has to stay last: without the corpus the tests drop just the last
        // entry or row of the expected file.
        if (real) {
            names.push_back("real.pw");
        }
        return names;
    }
    // Looks at the copy in the test's folder, not at the corpus, so it answers false until
    // Inputs() has run.
    bool HaveCorpus() const { return std::filesystem::exists(dir / "real.pw"); }

    // A placeholder's file: its name as the outputs encode it.
    std::filesystem::path Placed(const std::string &encoded) const
    {
        // Decoding gives back the bytes of the name: "new%0Aline.doc" leads to the file with a
        // line feed in its name. A placeholder for the file with a real '%' must have that '%'
        // encoded too.
        return dir / records::DecodeName(encoded);
    }
    std::string Digest(const std::string &encoded) const
    {
        std::string error;
        return digest::DigestFile(Placed(encoded).string(), error)->sha256;
    }
    std::string Size(const std::string &encoded) const
    {
        // file_size throws when the file is not there, so a size placeholder for gone.doc would
        // end the test with an exception.
        return std::to_string(std::filesystem::file_size(Placed(encoded)));
    }

    // In a Siegfried document: "@SIZE:NAME@" becomes the number,
    // "@SHA256:NAME@" the digest, @VERSION@ and @SIGNATURE@ their values.
    void FillValues(json &value, const std::string &signature) const
    {
        // Arrays and objects are walked by reference, so the strings inside them are replaced in
        // place. Keys are not looked at.
        if (value.is_structured()) {
            for (json &item : value) {
                FillValues(item, signature);
            }
            return;
        }
        if (!value.is_string()) {
            return;
        }
        // The copy is needed because m keeps iterators into the string it matched. They must stay
        // valid while value is given its new content.
        std::string text = value;
        std::smatch m;
        // regex_match wants the whole string, so this placeholder cannot be part of a longer text.
        // The result is stored as a JSON number: the dump then shows 1300 and not "1300", which
        // the comparison would tell apart.
        if (std::regex_match(text, m, std::regex("@SIZE:(.*)@"))) {
            value = std::filesystem::file_size(Placed(m[1]));
            return;
        }
        if (std::regex_match(text, m, std::regex("@SHA256:(.*)@"))) {
            value = Digest(m[1]);
            return;
        }
        // These two placeholders may stand inside a longer text, so they are replaced wherever
        // they occur. A string without them comes through unchanged.
        text = std::regex_replace(text, std::regex("@VERSION@"), PFS_VERSION);
        value = std::regex_replace(text, std::regex("@SIGNATURE@"), signature);
    }

    // @DIR@, @SIZE:NAME@ and @SHA256:NAME@ filled in.
    std::string Fill(std::string text) const
    {
        // Names stop at the next '@', as one text holds many placeholders; a greedy .* could run
        // on to the last '@' of the line. For @DIR@ neither group takes part in the match, so both
        // read as empty.
        static const std::regex placeholder("@(SIZE|SHA256):([^@]*)@|@DIR@");
        std::string out;
        // The iterator points into text, which must therefore stay unchanged during the loop; the
        // result grows in out instead. With dir /t, "x@DIR@y" matches at 1 with length 6: "x" is
        // copied, "/t" is added, at becomes 7, and the final substr adds "y".
        auto begin = std::sregex_iterator(text.begin(), text.end(), placeholder);
        size_t at = 0;
        for (auto it = begin; it != std::sregex_iterator(); ++it) {
            out += text.substr(at, size_t(it->position()) - at);
            const std::string kind = (*it)[1];
            // An empty kind means that @DIR@ matched.
            out += kind.empty() ? dir.string() : kind == "SIZE" ? Size((*it)[2]) : Digest((*it)[2]);
            at = size_t(it->position() + it->length());
        }
        return out + text.substr(at);
    }
};

// Every key of a Siegfried document has its rule.
void ExpectRules(const json &value, const std::string &where)
{
    // Items of an array get the same prefix as the array, without an index. A key ns in a match of
    // a file is reported as files.matches.ns.
    if (value.is_array()) {
        for (const json &item : value) {
            ExpectRules(item, where);
        }
    }
    if (!value.is_object()) {
        return;
    }
    for (const auto &[key, item] : value.items()) {
        // An expectation, not an assertion, so one run names all keys without a rule. The check
        // goes one way: a rule whose key does not occur is not reported.
        EXPECT_TRUE(kSiegfriedRules.contains(key)) << where << key << " follows no stated rule";
        ExpectRules(item, where + key + ".");
    }
}

TEST_F(ArchiveIdentify, SiegfriedFieldByFieldAgainstTheExpectedFile)
{
    std::vector<std::string> args = {"--identify", "--sf", "--hash"};
    const std::vector<std::string> inputs = Inputs();
    args.insert(args.end(), inputs.begin(), inputs.end());
    RunResult r = RunPfsconv(args, run);
    EXPECT_EQ(r.status, 1) << r.err; // gone.doc
    // The whole of stderr is compared, so notes.txt and the other files that are no documents must
    // add no message here.
    EXPECT_EQ(r.err, "gone.doc: cannot open: No such file or directory\n");
    json got = json::parse(r.out);
    ExpectRules(got, "");

    json expected =
        json::parse(ReadFile(PFS_SOURCE_DIR "/tests/cli/expected/identify_siegfried.json"));
    if (!HaveCorpus()) {
        expected["files"].erase(expected["files"].size() - 1);
    }
    // What varies by build: the build time's form is checked, not its value.
    EXPECT_TRUE(std::regex_match(got["created"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << got["created"];
    // The form was checked just above, so the value gives way to a fixed text. The expected file
    // has to hold the same text, which FillValues leaves as it is.
    got["created"] = "@BUILD@";
    EXPECT_TRUE(std::regex_match(got["signature"].get<std::string>(),
                                 std::regex(R"(pfsfamily-[0-9a-f]{8}\.sig)")))
        << got["signature"];
    // The signature name comes from the output itself. This proves its form and that it is the
    // same wherever the expected file has @SIGNATURE@, not which eight digits are right.
    FillValues(expected, got["signature"]);
    // Must stop the test on a difference, because the loop uses one index for both lists.
    ASSERT_EQ(got["files"].size(), expected["files"].size());
    for (size_t i = 0; i < got["files"].size(); ++i) {
        // The ordered JSON type keeps keys as they were written, so the dumps also compare the
        // order of the fields.
        EXPECT_EQ(got["files"][i].dump(1), expected["files"][i].dump(1));
    }
    // The files were compared one by one, which keeps a failure short. With them gone, the last
    // comparison covers the fields around them.
    got.erase("files");
    expected.erase("files");
    EXPECT_EQ(got.dump(1), expected.dump(1));
}

TEST_F(ArchiveIdentify, DroidCsvFieldByFieldAgainstTheExpectedFile)
{
    std::vector<std::string> args = {"--identify", "--csv", "--hash"};
    const std::vector<std::string> inputs = Inputs();
    args.insert(args.end(), inputs.begin(), inputs.end());
    RunResult r = RunPfsconv(args, run);
    EXPECT_EQ(r.status, 1) << r.err; // gone.doc
    std::string header;
    // The header is built from the rule table, so a column added to the output, or moved, fails
    // here until the table follows.
    for (const auto &[column, rule] : kDroidRules) {
        header += std::string(header.empty() ? "" : ",") + "\"" + column + "\"";
    }
    std::string expected = Fill(ReadFile(PFS_SOURCE_DIR "/tests/cli/expected/identify_droid.csv"));
    if (!HaveCorpus()) {
        // Cuts the last row. Starting at size - 2 steps over the final line feed: in "h\nr1\nr2\n"
        // (8 bytes) the search from 6 finds the one at 4, and erasing from 5 leaves "h\nr1\n". The
        // expected file must end with a line feed.
        expected.erase(expected.rfind('\n', expected.size() - 2) + 1);
    }
    std::stringstream want(expected);
    std::stringstream got(r.out);
    std::string wantLine;
    std::string gotLine;
    ASSERT_TRUE(std::getline(got, gotLine));
    EXPECT_EQ(gotLine, header);
    ASSERT_TRUE(std::getline(want, wantLine));
    EXPECT_EQ(wantLine, header);
    // Rows can be read line by line because line feeds in names are encoded. A missing row stops
    // the test here, and one too many is caught after the loop.
    for (int row = 1; std::getline(want, wantLine); ++row) {
        ASSERT_TRUE(std::getline(got, gotLine)) << "row " << row << " missing";
        EXPECT_EQ(gotLine, wantLine) << "row " << row;
    }
    EXPECT_FALSE(std::getline(got, gotLine)) << "a row more: " << gotLine;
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
    // The rights come back before anything is checked, so that the folder can be listed and
    // emptied again however the expectations turn out.
    std::filesystem::permissions(dir / "locked", std::filesystem::perms::owner_all);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "locked: cannot read the folder: Permission denied\n");
    // Only the start of the row, up to TYPE, is looked for. The folder's own time is not fixed in
    // this test, since File touches just the file, so LAST_MODIFIED is left out.
    EXPECT_NE(r.out.find("\"1\",\"\",\"file:" + dir.string() + "/locked/\",\"" + dir.string() +
                         "/locked\",\"locked\",\"\",\"Access denied\",\"\",\"Folder\""),
              std::string::npos)
        << r.out;
}

TEST_F(ArchiveIdentify, SiegfriedWithoutHashHasNoSha256)
{
    Copy(std::filesystem::path(PFS_EXAMPLES_DIR) / "write_b.doc", "b.doc");
    RunResult r = RunPfsconv({"--identify", "--sf", "b.doc"}, run);
    EXPECT_EQ(r.status, 0) << r.err;
    // Without --hash the key is absent, which is not the same as the empty string that a file not
    // read has with --hash.
    EXPECT_FALSE(json::parse(r.out)["files"][0].contains("sha256"));
}

TEST_F(ArchiveIdentify, PuidAloneAsArchivematicaExpectsIt)
{
    const std::vector<std::string> names = CopyExamples();
    // Several formats can share an id, as the two Write documents do. Writing Assistant has the
    // pfsfilter form because PRONOM has no id for it.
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
    // On failure stdout stays empty, so a script that takes the output as the id gets nothing
    // rather than a message; the reason goes to stderr.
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
