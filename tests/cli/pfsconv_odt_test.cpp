// pfsconv -t odt and -t fodt end to end, over the fake module: the package
// is read back as a consumer reads it, and the output rules of every type
// (temporary file, no overwrite without --force, an error per file) hold
// for a package too.
#if PFS_HAVE_ODF

#    include "odt_package.h"
#    include "odt_reader.h"
#    include "run_pfsconv.h"
#    include "script_document.h"
#    include "tests/support/scratch_folder.h"

#    include <algorithm>
#    include <fstream>
#    include <gtest/gtest.h>
#    include <sstream>

namespace pfs::test {
namespace {

namespace fs = std::filesystem;
using render::test::OdfXml;
using Texts = std::vector<std::string>;

class PfsconvOdt : public ::testing::Test {
  protected:
    pfs::test::ScratchFolder scratch_{"pfsconv_odt_test_"};
    void SetUp() override
    {
        dir = scratch_.Path();
        fake.module = FAKE_MODULE;
        fake.cwd = dir;
    }

    void Script(const std::string &name, std::string_view script)
    {
        const std::vector<uint8_t> bytes = ScriptDocument(script);
        std::ofstream f(dir / name, std::ios::binary);
        f.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string Read(const std::string &name)
    {
        // Binary mode, as a package is a ZIP archive and must come back byte for byte.
        std::ifstream in(dir / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const fs::directory_entry &e : fs::directory_iterator(dir)) {
            names.push_back(e.path().filename().string());
        }
        // Directory iteration has no fixed order, so the names are sorted to compare with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The body paragraphs and the page header's of a package.
    void ReadPackage(const std::string &archive, Texts &body, Texts &header)
    {
        // A failed ASSERT returns from this helper only: the calling test goes on, with body and
        // header as they were before the call.
        std::vector<render::test::ZipMember> members;
        std::string error;
        ASSERT_TRUE(render::test::ReadZip(archive, members, error)) << error;
        ASSERT_FALSE(members.empty());
        // ODF wants this member first in the archive, so that the type can be read at a fixed
        // place without unpacking.
        EXPECT_EQ(members[0].name, "mimetype");
        for (const auto &m : members) {
            if (m.name == "content.xml" || m.name == "styles.xml") {
                render::test::XmlDocPtr doc = render::test::ParseXml(m.data, error);
                ASSERT_TRUE(doc) << m.name << ": " << error;
                OdfXml x(doc.get());
                Texts &into = m.name == "content.xml" ? body : header;
                // Assigned, not appended, so a test can reuse the same two lists for a second
                // package. Body paragraphs count at any depth, header paragraphs only directly
                // under the header.
                into = x.Texts(m.name == "content.xml" ? "//office:body//text:p"
                                                       : "//style:header/text:p");
            }
        }
    }

    fs::path dir;
    RunOptions fake;
};

TEST_F(PfsconvOdt, WritesThePackageNamedByDashO)
{
    Script("letter.doc", "{ACME Ltd.}Dear Sir,.Yours^truly.$");
    RunResult r = RunPfsconv({"-t", "odt", "-o", "letter.odt", "letter.doc"}, fake);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    // The exact list also proves that no temporary file remains beside the output.
    EXPECT_EQ(Names(), (Texts{"letter.doc", "letter.odt"}));
    Texts body, header;
    ReadPackage(Read("letter.odt"), body, header);
    // The script's period and caret both end a paragraph and are not text themselves, so three
    // paragraphs come back, and "Ltd." loses its period in the header.
    EXPECT_EQ(body, (Texts{"Dear Sir,", "Yours", "truly"}));
    EXPECT_EQ(header, (Texts{"ACME Ltd", ""}));

    r = RunPfsconv({"-t", "odt", "--no-header-footer", "-o", "plain.odt", "letter.doc"}, fake);
    EXPECT_EQ(r.status, 0) << r.err;
    ReadPackage(Read("plain.odt"), body, header);
    EXPECT_EQ(body, (Texts{"Dear Sir,", "Yours", "truly"}));
    EXPECT_EQ(header, Texts{});
}

TEST_F(PfsconvOdt, AnExistingFileIsReplacedOnlyWithForce)
{
    Script("letter.doc", "Dear Sir,.$");
    // The unnamed stream closes at the end of the statement, so the text is on disk before pfsconv
    // starts.
    std::ofstream(dir / "letter.odt") << "keep me";
    RunResult r = RunPfsconv({"-t", "odt", "-o", "letter.odt", "letter.doc"}, fake);
    EXPECT_EQ(r.status, 1);
    // rfind with position 0 matches only at the start: the message must open with the output's
    // name, not the input's.
    EXPECT_EQ(r.err.rfind("letter.odt: ", 0), 0u) << r.err;
    EXPECT_EQ(Read("letter.odt"), "keep me");
    EXPECT_EQ(Names(), (Texts{"letter.doc", "letter.odt"}));

    r = RunPfsconv({"-t", "odt", "--force", "-o", "letter.odt", "letter.doc"}, fake);
    EXPECT_EQ(r.status, 0) << r.err;
    // A ZIP local header has 30 fixed bytes followed by the member's name, so the name of the
    // first member starts at offset 30.
    EXPECT_EQ(Read("letter.odt").substr(30, 8), "mimetype");
}

TEST_F(PfsconvOdt, ADocumentThatIsNotPfsLeavesNoFile)
{
    std::ofstream(dir / "notes.txt") << "just some text, no signature";
    RunResult r = RunPfsconv({"-t", "odt", "-o", "notes.odt", "notes.txt"}, fake);
    EXPECT_EQ(r.status, 1);
    // Here the input is at fault, so the message opens with its name.
    EXPECT_EQ(r.err.rfind("notes.txt: ", 0), 0u) << r.err;
    EXPECT_EQ(Names(), Texts{"notes.txt"});
}

TEST_F(PfsconvOdt, ATruncatedDocumentIsWrittenUpToTheDamage)
{
    // The script breaks off inside its second paragraph, without the end mark the other scripts
    // have.
    Script("cut.doc", "Complete.Cut sh!");
    RunResult r = RunPfsconv({"-t", "odt", "-o", "cut.odt", "cut.doc"}, fake);
    // Damage gives status 1 even though a readable package is written.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "cut.doc: the data ends before the end of the document\n");
    Texts body, header;
    ReadPackage(Read("cut.odt"), body, header);
    // The byte named in the note is the input's size, the point where the data ran out; the note
    // follows the unfinished paragraph as one of its own.
    const std::string note = "[The rest of this document is missing: the file ends at byte " +
                             std::to_string(fs::file_size(dir / "cut.doc")) + ".]";
    EXPECT_EQ(body, (Texts{"Complete", "Cut sh", note}));
}

// A document of many short paragraphs holds far more than its size
// promises (an element each): its estimate (32 MiB and 28 bytes an input
// byte, under 50 MiB here) passes the limit of 100 MiB, what the generator
// comes to hold does not; the conversion stops there: one line, exit 1,
// nothing left.
TEST_F(PfsconvOdt, TheMemoryLimitHoldsWhileConverting)
{
    std::string script;
    for (int i = 0; i < 100000; ++i) {
        script += "a.";
    }
    Script("many.doc", script + "$");
    for (const char *type : {"odt", "fodt"}) {
        const std::string out = std::string("many.") + type;
        RunResult r = RunPfsconv({"-t", type, "--max-memory", "100M", "-o", out, "many.doc"}, fake);
        EXPECT_EQ(r.status, 1) << type;
        EXPECT_EQ(r.err, "many.doc: converting it to " + std::string(type) +
                             " passed the memory limit of 100 MiB (--max-memory)\n");
        EXPECT_EQ(Names(), Texts{"many.doc"});
    }
    RunResult r =
        RunPfsconv({"-t", "odt", "--max-memory", "1G", "-o", "many.odt", "many.doc"}, fake);
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(PfsconvOdt, FlatXmlGoesToStandardOutput)
{
    Script("letter.doc", "{Head}Dear Sir,.$");
    RunResult r = RunPfsconv({"-t", "fodt", "letter.doc"}, fake);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string error;
    render::test::XmlDocPtr doc = render::test::ParseXml(r.out, error);
    ASSERT_TRUE(doc) << error;
    OdfXml x(doc.get());
    // A flat file has no mimetype member, so the root element's attribute carries the media type.
    EXPECT_EQ(x.String("/office:document/@office:mimetype"), render::kOdtMediaType);
    EXPECT_EQ(x.Texts("//office:body//text:p"), Texts{"Dear Sir,"});
    // Content and styles share one XML tree here, so both queries run on the same document.
    EXPECT_EQ(x.Texts("//style:header/text:p"), (Texts{"Head", ""}));
}

} // namespace
} // namespace pfs::test

#endif
