// pfsconv --characterize: one XML document per file that validates against
// docs/characterization.xsd (checked by xmllint) for every example, the real
// document and a damaged one, with the facts of one letter checked in full.
#include "archive_fixture.h"
#include "digest/sha256.h"
#include "docgen/docgen.h"
#include "docgen/write_body.h"

#include <algorithm>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <sys/wait.h>

namespace pfs::test {
namespace {

namespace fs = std::filesystem;

// Adds a schema check to the archive fixture: a test hands over XML as a string and gets xmllint's
// exit status and its messages.
class Characterize : public ArchiveTest {
  protected:
    // xmllint's verdict on a document written under the test's folder.
    int Validate(const std::string &xml, std::string &messages)
    {
        File("c.xml", xml);
        // The quotes keep a path with spaces in one piece for the shell. The redirection is needed
        // because popen captures standard output only, while xmllint reports on standard error.
        const std::string command = "xmllint --noout --schema '" +
                                    std::string(PFS_CHARACTERIZATION_XSD) + "' '" +
                                    (dir / "c.xml").string() + "' 2>&1";
        FILE *pipe = ::popen(command.c_str(), "r");
        char buffer[512];
        // Reading to the end before pclose lets xmllint write all its messages without meeting a
        // closed pipe.
        while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            messages += buffer;
        }
        const int status = pipe != nullptr ? ::pclose(pipe) : -1;
        // -1 stands for a pipe that could not be opened and for a process ended by a signal. A
        // shell that cannot find xmllint exits with a status of its own other than 0, so that
        // fails the test too.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(Characterize, EveryDocumentGivesXmlThatValidates)
{
    std::vector<std::string> names = CopyExamples();
    // Relies on CopyExamples returning this name last.
    names.pop_back(); // notes.txt
    // Keeping only the first 1300 bytes makes the damaged document. It must still convert with
    // status 0 and give valid XML, with the damage told in its status element.
    File("cut.doc", Read(fs::path(PFS_EXAMPLES_DIR) / "first_choice_3.doc").substr(0, 1300));
    names.push_back("cut.doc");
    // A file name may hold a line break and a byte that is never part of UTF-8, but the XML cannot
    // carry that byte as it is. The test expects percent encoding, marked by an attribute: %0A and
    // %FF.
    File("odd\n\xFF.doc", Read(fs::path(PFS_EXAMPLES_DIR) / "write_a.doc"));
    names.push_back("odd\n\xFF.doc");
    for (const std::string &name : names) {
        RunResult r = RunPfsconv({"--characterize", name}, run);
        EXPECT_EQ(r.status, 0) << name << r.err;
        // Declared inside the loop because Validate appends to it.
        std::string messages;
        EXPECT_EQ(Validate(r.out, messages), 0) << name << "\n" << messages << r.out;
    }
    RunResult cut = RunPfsconv({"--characterize", "cut.doc"}, run);
    // The search text stops before the number, so the test asks for an offset without fixing its
    // value.
    EXPECT_NE(cut.out.find("<status complete=\"false\" damageOffset=\""), std::string::npos)
        << cut.out;
    RunResult odd = RunPfsconv({"--characterize", "odd\n\xFF.doc"}, run);
    EXPECT_NE(odd.out.find("<file encoded=\"percent\">odd%0A%FF.doc</file>"), std::string::npos)
        << odd.out;
}

// Compares the whole output as one string, so the order of elements and attributes, the
// indentation and the empty embeddedCommands element are fixed as well as the facts.
TEST_F(Characterize, TheFactsOfTheFirstChoiceLetter)
{
    Copy(fs::path(PFS_EXAMPLES_DIR) / "first_choice_3.doc", "letter.doc");
    RunResult r = RunPfsconv({"--characterize", "letter.doc"}, run);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    // Size and hash are worked out from the copied file, while the other facts below are written
    // out by hand.
    const digest::FileDigest digest = *digest::DigestFile((dir / "letter.doc").string(), error);
    EXPECT_EQ(r.out,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<characterization xmlns=\"urn:pfsfilter:characterization:1\" "
              "generator=\"pfsconv " PFS_VERSION "\">\n"
              "  <file>letter.doc</file>\n"
              "  <size>" +
                  std::to_string(digest.size) +
                  "</size>\n"
                  "  <sha256>" +
                  digest.sha256 +
                  "</sha256>\n"
                  "  <format id=\"1058\" puid=\"fmt/1283\" version=\"3.0\" "
                  "mime=\"application/x-pfs-first-choice\">PFS: First Choice 3.0</format>\n"
                  "  <pageLayout>\n"
                  "    <margins top=\"1440\" bottom=\"1440\" left=\"1296\" right=\"2160\"/>\n"
                  "    <tabStops>\n"
                  "      <tabStop position=\"2448\" kind=\"left\"/>\n"
                  "      <tabStop position=\"7632\" kind=\"left\"/>\n"
                  "    </tabStops>\n"
                  "    <runningLines>\n"
                  "      <runningLine number=\"0\" kind=\"header\" alignment=\"center\">HARTLEY "
                  "&amp; SONS, "
                  "BUILDERS&#10;14 Mill Lane, Ashford, Kent</runningLine>\n"
                  "      <runningLine number=\"1\" kind=\"footer\" alignment=\"right\">Registered "
                  "in England No. "
                  "1234567</runningLine>\n"
                  "    </runningLines>\n"
                  "  </pageLayout>\n"
                  "  <counts paragraphs=\"24\" words=\"146\" characters=\"794\" pages=\"2\"/>\n"
                  "  <attributes>\n"
                  "    <attribute name=\"bold\"/>\n"
                  "    <attribute name=\"underline\"/>\n"
                  "  </attributes>\n"
                  "  <embeddedCommands>\n"
                  "  </embeddedCommands>\n"
                  "  <status complete=\"true\"/>\n"
                  "</characterization>\n");
}

// Both refusals end with status 1 and a message that starts with the file's name. The first also
// shows that no part of an XML document was written before the refusal.
TEST_F(Characterize, AFileThatIsNotADocumentIsRefused)
{
    File("notes.txt", "Shopping list.\n");
    RunResult r = RunPfsconv({"--characterize", "notes.txt"}, run);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "notes.txt: not a PFS document\n");
    r = RunPfsconv({"--characterize", "gone.doc"}, run);
    EXPECT_EQ(r.status, 1);
    // The end of the message is the system's own text for a missing file, which tells this case
    // from a file that opens but is not recognised.
    EXPECT_EQ(r.err, "gone.doc: cannot open: No such file or directory\n");
}

// The embedded commands of the body, by name and count in order of first
// use, short forms counted with their long ones; text that only looks like
// one (an unknown word, NEW without PAGE) is none.
TEST_F(Characterize, EmbeddedCommandsOfTheBodyAreCounted)
{
    docgen::WriteBody body;
    body.LineEnd();
    body.Line("*JUSTIFY YES* First.");
    // PRINTER 27 and its short form P 1 make the count of 2 expected below; HELLO adds nothing.
    body.Line("Cost *PRINTER 27* and *P 1* and *HELLO* here.");
    body.Line("*NEW PAGE*");
    body.Line("Second page *CENTER* text *NEW LINE* no command.");
    body.End();
    const docgen::Bytes bytes = docgen::WriteDocument{}.Build(body.Build());
    // Built from a pair of iterators so that zero bytes in the document do not cut the string
    // short.
    File("commands.doc", std::string(bytes.begin(), bytes.end()));
    const std::string xml = RunPfsconv({"--characterize", "commands.doc"}, run).out;
    // The search text runs from the opening tag to the closing one, so an extra command, a missing
    // one or another order all fail.
    EXPECT_NE(xml.find("  <embeddedCommands>\n"
                       "    <command name=\"JUSTIFY\" count=\"1\"/>\n"
                       "    <command name=\"PRINTER\" count=\"2\"/>\n"
                       "    <command name=\"NEW PAGE\" count=\"1\"/>\n"
                       "    <command name=\"CENTER\" count=\"1\"/>\n"
                       "  </embeddedCommands>\n"),
              std::string::npos)
        << xml;
}

// A page count is the pages the document lays out to, as the laid-out text
// and the PDF print them, not its page breaks: 130 one-line paragraphs
// with a page break after the tenth fill 10, 54, 54 and 12 lines.
TEST_F(Characterize, EveryDescriptionCountsTheLaidOutPages)
{
    docgen::WriteBody body;
    body.LineEnd();
    for (int i = 1; i <= 130; ++i) {
        body.Line("Line " + std::to_string(i) + ".");
        // A single break would make two pages if only breaks were counted. The 120 lines after it
        // need three pages of 54, 54 and 12, which gives the 4 expected below.
        if (i == 10) {
            body.Line("*NEW PAGE*");
        }
    }
    body.End();
    const docgen::Bytes bytes = docgen::WriteDocument{}.Build(body.Build());
    File("long.doc", std::string(bytes.begin(), bytes.end()));

    const std::string laidOut = RunPfsconv({"-t", "text", "--layout", "long.doc"}, run).out;
    // Each page has its form feed, the last one too, hence 4 and not 3. This is asserted first
    // because the other formats are held to the same number.
    ASSERT_EQ(std::count(laidOut.begin(), laidOut.end(), '\f'), 4) << laidOut;
    EXPECT_NE(RunPfsconv({"--characterize", "long.doc"}, run).out.find(" pages=\"4\"/>"),
              std::string::npos);
    const nlohmann::json doc =
        nlohmann::json::parse(RunPfsconv({"-t", "json", "long.doc"}, run).out);
    EXPECT_EQ(doc["end"]["counts"]["pages"], 4);
#if PFS_HAVE_ODF
    // Asserted because there would be no archive to read after a failure. An ODT is a zip file, so
    // its meta.xml is taken out with unzip, which -p makes write to standard output.
    ASSERT_EQ(RunPfsconv({"-o", "long.odt", "long.doc"}, run).status, 0);
    std::string meta;
    FILE *pipe = ::popen(("unzip -p '" + (dir / "long.odt").string() + "' meta.xml").c_str(), "r");
    char buffer[1024];
    // fread returns 0 at the end of the pipe, which ends the loop; appending by count keeps every
    // byte, with no need for a terminator.
    for (size_t k; pipe != nullptr && (k = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        meta.append(buffer, k);
    }
    ::pclose(pipe);
    EXPECT_NE(meta.find("meta:page-count=\"4\""), std::string::npos) << meta;
#endif
}

} // namespace
} // namespace pfs::test

namespace pfs::test {
namespace {

// The first match of pattern's group in text, or "".
std::string Find(const std::string &text, const std::string &pattern)
{
    // The pattern needs a group, since m[1] is what is returned. Without a match the result is
    // empty, so a comparison with a number fails as a normal expectation and nothing is thrown.
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? m[1].str() : std::string();
}

// Reads the facts from the XML once for each example and holds the JSON and the ODT to them. It
// proves that the three agree, not that the values are right; the test of the letter above fixes
// those for one document.
TEST_F(Characterize, JsonAndTheOdtsMetaCarryTheSameSourceFacts)
{
    std::vector<std::string> names = CopyExamples();
    names.pop_back(); // notes.txt
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        const std::string xml = RunPfsconv({"--characterize", name}, run).out;
        // The order is paragraphs, words, characters, pages, and the indexes 0 to 3 below depend
        // on it.
        const std::string counts[] = {
            Find(xml, "paragraphs=\"(\\d+)\""), Find(xml, "words=\"(\\d+)\""),
            Find(xml, "characters=\"(\\d+)\""), Find(xml, "pages=\"(\\d+)\"")};
        // Empty when the format element has no puid; the JSON must then say null and the ODT must
        // leave its entry out.
        const std::string puid = Find(xml, "puid=\"([^\"]+)\"");
        const std::string id = Find(xml, "<format id=\"(\\d+)\"");
        const std::string format = Find(xml, ">([^<]+)</format>");

        RunResult r = RunPfsconv({"-t", "json", name}, run);
        ASSERT_EQ(r.status, 0) << r.err;
        const nlohmann::json doc = nlohmann::json::parse(r.out);
        EXPECT_EQ(doc["generator"], "pfsconv");
        EXPECT_EQ(doc["generatorVersion"], PFS_VERSION);
        EXPECT_EQ(std::to_string(doc["format"]["id"].get<int>()), id);
        EXPECT_EQ(doc["format"]["name"], format);
        EXPECT_EQ(doc["format"]["puid"],
                  puid.empty() ? nlohmann::json(nullptr) : nlohmann::json(puid));
        // The page and the running lines' kinds are the layout's, as the
        // paged outputs use it.
        const nlohmann::json &page = doc["layout"]["page"];
        // Margins stand in the XML only when the page comes from the document itself; otherwise
        // the element must be missing altogether.
        if (page["fromDocument"] == true) {
            EXPECT_EQ(Find(xml, "<margins top=\"(\\d+)\""),
                      std::to_string(page["topMargin"].get<int>()));
            EXPECT_EQ(Find(xml, "bottom=\"(\\d+)\""),
                      std::to_string(page["bottomMargin"].get<int>()));
            // The leading space makes the pattern match a whole attribute name and not the end of
            // a longer one.
            EXPECT_EQ(Find(xml, " left=\"(\\d+)\""), std::to_string(page["leftMargin"].get<int>()));
            EXPECT_EQ(Find(xml, " right=\"(\\d+)\""),
                      std::to_string(page["rightMargin"].get<int>()));
            for (const nlohmann::json &running : doc["layout"]["running"]) {
                // Number and kind are searched for as one string, so a right kind on the wrong
                // line does not pass.
                EXPECT_NE(xml.find("<runningLine number=\"" +
                                   std::to_string(running["number"].get<int>()) + "\" kind=\"" +
                                   running["kind"].get<std::string>() + "\""),
                          std::string::npos)
                    << xml;
            }
        } else {
            EXPECT_EQ(xml.find("<margins"), std::string::npos) << xml;
        }
        const nlohmann::json &n = doc["end"]["counts"];
        // The JSON holds numbers and the XML captures are text, so the numbers are turned into
        // text to compare.
        EXPECT_EQ(std::to_string(n["paragraphs"].get<uint64_t>()), counts[0]);
        EXPECT_EQ(std::to_string(n["words"].get<uint64_t>()), counts[1]);
        EXPECT_EQ(std::to_string(n["characters"].get<uint64_t>()), counts[2]);
        EXPECT_EQ(std::to_string(n["pages"].get<uint64_t>()), counts[3]);

        // Every example is written to the same out.odt, hence --force.
        r = RunPfsconv({"-o", "out.odt", "--force", name}, run);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string meta;
        FILE *pipe =
            ::popen(("unzip -p '" + (dir / "out.odt").string() + "' meta.xml").c_str(), "r");
        char buffer[1024];
        for (size_t k; pipe != nullptr && (k = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            meta.append(buffer, k);
        }
        ::pclose(pipe);
        EXPECT_NE(meta.find("<meta:generator>pfsconv/" PFS_VERSION "</meta:generator>"),
                  std::string::npos)
            << meta;
        // One search for the whole element ties all four counts together, and with them the order
        // of the attributes.
        EXPECT_NE(meta.find("<meta:document-statistic meta:page-count=\"" + counts[3] +
                            "\" meta:paragraph-count=\"" + counts[0] + "\" meta:word-count=\"" +
                            counts[1] + "\" meta:character-count=\"" + counts[2] + "\"/>"),
                  std::string::npos)
            << meta;
        // The closing < makes the whole name match, not just the start of a longer one.
        EXPECT_NE(meta.find("<meta:user-defined meta:name=\"Source format\">" + format + "<"),
                  std::string::npos)
            << meta;
        // Compares two truths: with a puid the entry must be found, and without one the search for
        // an empty entry must find nothing.
        EXPECT_EQ(meta.find("<meta:user-defined meta:name=\"Source PRONOM id\">" + puid + "<") !=
                      std::string::npos,
                  !puid.empty())
            << meta;
    }
}

} // namespace
} // namespace pfs::test
