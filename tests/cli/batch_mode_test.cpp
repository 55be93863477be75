// pfsconv's batch mode end to end, over the fake module (documents are
// scripts of callbacks, tests/host/fake_module.c): folders with -r, parallel
// jobs, identification by content, the summary and the exit status, safe
// outputs, interruption, and --identify --json.
#include "run_pfsconv.h"
#include "script_document.h"
#include "tests/support/scratch_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

namespace pfs::test {
namespace {

namespace fs = std::filesystem;

class Batch : public ::testing::Test {
  protected:
    pfs::test::ScratchFolder scratch_{"pfsconv_batch_"};
    void SetUp() override
    {
        dir = scratch_.Path();
        fake.module = FAKE_MODULE;
        fake.cwd = dir;
    }

    void File(const std::string &name, const std::vector<uint8_t> &bytes)
    {
        fs::create_directories((dir / name).parent_path());
        std::ofstream f(dir / name, std::ios::binary);
        f.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    void Script(const std::string &name, std::string_view script)
    {
        File(name, ScriptDocument(script));
    }
    void Text(const std::string &name, std::string_view text)
    {
        File(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::string Read(const std::string &name)
    {
        std::ifstream in(dir / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every file under a folder of the test, temporaries included.
    std::vector<std::string> FilesUnder(const std::string &folder)
    {
        std::vector<std::string> names;
        if (fs::exists(dir / folder)) {
            for (const auto &e : fs::recursive_directory_iterator(dir / folder)) {
                if (!e.is_directory()) {
                    names.push_back(e.path().lexically_relative(dir / folder).string());
                }
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
    RunOptions fake;
};

using Names = std::vector<std::string>;

TEST_F(Batch, FolderKeepsItsLayoutAndTheSummaryCountsEveryOutcome)
{
    for (int i = 0; i < 30; ++i) {
        Script("docs/year" + std::to_string(i % 3) + "/memo" + std::to_string(i) + ".doc",
               "Memo " + std::to_string(i) + ".$");
    }
    Script("docs/cut.doc", "Half a li!");
    Script("docs/stuck.doc", "Text.~");
    Text("docs/readme.txt", "not a document\n");
    File("docs/empty.doc", {});
    RunResult r = RunPfsconv({"-t", "text", "-j", "3", "-r", "-o", "out", "docs"}, fake);
    EXPECT_EQ(r.status, 1); // the damaged and the failed file
    EXPECT_EQ(Read("out/year1/memo4.txt"), "Memo 4\n");
    // Converted up to the damage, and the note of it.
    EXPECT_EQ(Read("out/cut.txt"),
              "Half a li\n[The rest of this document is missing: the file ends at byte 1034.]\n");
    Names expected = {"cut.txt"};
    for (int i = 0; i < 30; ++i) {
        expected.push_back("year" + std::to_string(i % 3) + "/memo" + std::to_string(i) + ".txt");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesUnder("out"), expected); // nothing of the failed file, no temporary
    EXPECT_NE(r.err.find("docs/cut.doc: the data ends before the end of the document\n"),
              std::string::npos);
    EXPECT_NE(r.err.find("docs/stuck.doc: the filter module stopped making progress\n"),
              std::string::npos);
    EXPECT_EQ(r.err.find("readme.txt"), std::string::npos) << "skipped quietly: " << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << "no progress bar off a terminal";
    EXPECT_TRUE(r.err.ends_with(
        "pfsconv: 34 files: 30 converted, 1 damaged, 2 not PFS documents, 0 skipped, 1 failed\n"))
        << r.err;
}

TEST_F(Batch, NotPfsFilesInAFolderAreSkippedNamedOnesAreErrors)
{
    Script("docs/a.doc", "A.$");
    Text("docs/b.doc", "plain text called .doc");
    RunResult r = RunPfsconv({"-r", "-o", "out", "docs"}, fake);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FilesUnder("out"), Names{"a.txt"});

    r = RunPfsconv({"-o", "named/", "docs/a.doc", "docs/b.doc"}, fake);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("docs/b.doc: not a PFS document\n"), std::string::npos);
    EXPECT_EQ(FilesUnder("named"), Names{"a.txt"});

    // A file that is not a document neither takes a document's output name
    // (c.bak sorts before c.doc) nor fails for its own (d.txt converted in
    // place would be itself): both are skipped.
    Text("docs/c.bak", "a backup");
    Script("docs/c.doc", "C.$");
    Text("docs/d.txt", "notes");
    r = RunPfsconv({"-r", "-o", "docs", "docs"}, fake);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read("docs/c.txt"), "C\n");
    EXPECT_EQ(Read("docs/d.txt"), "notes");
    EXPECT_TRUE(r.err.ends_with(
        "5 files: 2 converted, 0 damaged, 3 not PFS documents, 0 skipped, 0 failed\n"))
        << r.err;
}

// An input that cannot be converted for a cause of the file system says
// that cause, as an error naming the input: a link that leads nowhere is
// no document that is not PFS, a name too long for its output is no socket.
TEST_F(Batch, MessagesNameTheCause)
{
    const std::string longName(251, 'n');
    const struct {
        std::string input;
        std::string link; // the input is a link to this, when not empty
        std::string message;
    } cases[] = {
        {"gone.doc", "nowhere.doc",
         "in/gone.doc: a symbolic link that leads nowhere: No such file or directory"},
        {"loop.doc", "loop.doc",
         "in/loop.doc: a symbolic link that leads nowhere: Too many levels of symbolic links"},
        {longName, "",
         "in/" + longName + ": its output out/" + longName + ".html: File name too long"},
    };
    for (const auto &c : cases) {
        fs::remove_all(dir / "in");
        fs::remove_all(dir / "out");
        Script("in/a.doc", "A.$");
        if (c.link.empty()) {
            Script("in/" + c.input, "B.$");
        } else {
            fs::create_symlink(c.link, dir / "in" / c.input);
        }
        RunResult r = RunPfsconv({"-t", "html", "-r", "-o", "out", "in"}, fake);
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_NE(r.err.find(c.message + "\n"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::exists(dir / "out/a.html")) << c.input;
    }
}

// Two --skip-existing runs over one tree into one OUTDIR: an output the
// other run published after this one planned exists, and is skipped.
TEST_F(Batch, TwoRunsSkippingExistingOutputsMeetWithoutFailures)
{
    for (int i = 0; i < 400; ++i) {
        Script("in/d" + std::to_string(i) + ".doc", "D.$");
    }
    RunResult runs[2];
    std::thread other([&] {
        runs[1] = RunPfsconv({"-j", "2", "--skip-existing", "-r", "-o", "out", "in"}, fake);
    });
    runs[0] = RunPfsconv({"-j", "2", "--skip-existing", "-r", "-o", "out", "in"}, fake);
    other.join();
    for (const RunResult &r : runs) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("would overwrite"), std::string::npos) << r.err;
    }
    EXPECT_EQ(FilesUnder("out").size(), 400u);
}

// The shares of one list into one OUTDIR: a share of a list that changed
// since an earlier share (a file added), or of another number of shares,
// is refused before anything is converted; the shares of the one list
// convert each file once.
TEST_F(Batch, SharesOfAListThatChangedAreRefused)
{
    for (int i = 0; i < 9; ++i) {
        Script("in/d" + std::to_string(i) + ".doc", "D.$");
    }
    const auto share = [&](const std::string &k) {
        return RunPfsconv({"--shard", k, "-r", "-o", "out", "in"}, fake);
    };
    ASSERT_EQ(share("1/4").status, 0);
    const std::vector<std::string> first = FilesUnder("out");
    Script("in/d9.doc", "D.$");
    RunResult r = share("2/4");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("out/.pfsconv-shards: an earlier shard into this folder was one of 4 "
                         "shares of 9 files"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("this one is one of 4 shares of 10 files"), std::string::npos) << r.err;
    fs::remove(dir / "in/d9.doc");
    EXPECT_EQ(share("2/5").status, 1);
    EXPECT_EQ(FilesUnder("out"), first); // nothing converted by the refused shares
    for (const char *k : {"2/4", "3/4", "4/4"}) {
        EXPECT_EQ(share(k).status, 0) << k;
    }
    std::vector<std::string> all = {".pfsconv-shards"};
    for (int i = 0; i < 9; ++i) {
        all.push_back("d" + std::to_string(i) + ".txt");
    }
    EXPECT_EQ(FilesUnder("out"), all);
}

TEST_F(Batch, DocumentsAreKnownByTheirContentNotTheirName)
{
    Script("in/notes.txt", "Really a document.$");
    Text("in/letter.doc", "Really text.");
    RunResult r = RunPfsconv({"-t", "html", "-r", "-o", "out", "in"}, fake);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FilesUnder("out"), Names{"notes.html"});
    EXPECT_TRUE(Read("out/notes.html").starts_with("<!DOCTYPE html>"));
    EXPECT_NE(Read("out/notes.html").find("<title>notes.txt</title>"), std::string::npos);
}

TEST_F(Batch, AnExistingOutputIsRefusedUnlessForced)
{
    Script("in/a.doc", "New.$");
    Script("in/b.doc", "B.$");
    Text("out/a.txt", "mine");
    RunResult r = RunPfsconv({"-o", "out", "in/a.doc", "in/b.doc"}, fake);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Read("out/a.txt"), "mine");
    EXPECT_EQ(Read("out/b.txt"), "B\n");
    EXPECT_NE(r.err.find("would overwrite"), std::string::npos);

    r = RunPfsconv({"--force", "-o", "out", "in/a.doc"}, fake);
    EXPECT_EQ(r.status, 0) << r.err; // -o names an existing folder
    EXPECT_EQ(Read("out/a.txt"), "New\n");
}

TEST_F(Batch, AnInterruptionLeavesNoOutputFileAndExits130)
{
    // The script raises SIGINT in the middle of the document.
    for (int i = 0; i < 6; ++i) {
        Script("in/doc" + std::to_string(i) + ".doc", "One.Two%.Three.$");
    }
    // Nothing at all is left under out/: no temporary, no job's folder of them.
    const auto entriesUnderOut = [this] {
        return fs::exists(dir / "out")
                   ? std::distance(fs::recursive_directory_iterator(dir / "out"), {})
                   : 0;
    };
    RunResult r = RunPfsconv({"-j", "1", "-r", "-o", "out", "in"}, fake);
    EXPECT_EQ(r.status, 130);
    EXPECT_EQ(entriesUnderOut(), 0);
    EXPECT_NE(r.err.find("0 failed (interrupted)\n"), std::string::npos) << r.err;

    // Two jobs raise two signals: the second ends the program at once, and
    // still no temporary file is left.
    r = RunPfsconv({"-j", "2", "-r", "-o", "out", "in"}, fake);
    EXPECT_EQ(r.status, 130);
    EXPECT_EQ(entriesUnderOut(), 0);
}

TEST_F(Batch, RichFormatsByNameWithOrWithoutTheRunningLines)
{
    // A header line with a tab stop announced inside its sub-document (as at
    // the start of a read that resumes there), then a body paragraph.
    Script("a.doc", "{Head.#}Body.$");
    for (const char *type : {"html", "rtf", "json"}) {
        RunResult with = RunPfsconv({"-t", type, "a.doc"}, fake);
        RunResult without = RunPfsconv({"-t", type, "--no-header-footer", "a.doc"}, fake);
        EXPECT_EQ(with.status, 0) << type << with.err;
        EXPECT_EQ(without.status, 0) << type << without.err;
        EXPECT_NE(with.out.find("Head"), std::string::npos) << type;
        EXPECT_EQ(without.out.find("Head"), std::string::npos) << type;
        EXPECT_NE(without.out.find("Body"), std::string::npos) << type;
    }
    const nlohmann::json doc = nlohmann::json::parse(RunPfsconv({"-t", "json", "a.doc"}, fake).out);
    EXPECT_EQ(doc["layout"]["running"].size(), 1u);
    EXPECT_EQ(doc["format"]["id"], 1015);
    // The tab stops hold for the body: they stay when the running lines go.
    const nlohmann::json bare =
        nlohmann::json::parse(RunPfsconv({"-t", "json", "--no-header-footer", "a.doc"}, fake).out);
    EXPECT_EQ(bare["layout"]["running"].size(), 0u);
    EXPECT_EQ(bare["layout"]["tabStops"],
              nlohmann::json::parse(R"([{"position":720,"align":"left"}])"));
    EXPECT_TRUE(RunPfsconv({"-t", "rtf", "a.doc"}, fake).out.starts_with("{\\rtf1"));
    EXPECT_NE(RunPfsconv({"-t", "html", "a.doc"}, fake).out.find("<title>a.doc</title>"),
              std::string::npos);
}

TEST_F(Batch, IdentifyAsJsonGivesOneObjectPerLine)
{
    std::vector<uint8_t> fc3(700, 0);
    std::memcpy(fc3.data() + 9, "GERBILDOC3", 10);
    File("fc3.doc", fc3);
    Script("pw2.doc", "");
    Text("notes.txt", "hi");
    RunResult r =
        RunPfsconv({"--identify", "--json", "fc3.doc", "pw2.doc", "notes.txt", "missing"}, fake);
    EXPECT_EQ(r.status, 1); // the path that cannot be read, as without --json
    std::istringstream lines(r.out);
    std::vector<nlohmann::json> objects;
    for (std::string line; std::getline(lines, line);) {
        objects.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(objects.size(), 4u) << r.out;
    EXPECT_EQ(objects[0], nlohmann::json::parse(R"({"path":"fc3.doc","pfs":true,"formatId":1058,
        "format":"PFS: First Choice 3.0","pronom":"fmt/1283",
        "mime":"application/x-pfs-first-choice"})"));
    EXPECT_EQ(objects[1]["pronom"], "x-fmt/353");
    EXPECT_EQ(objects[2]["pfs"], false);
    EXPECT_EQ(objects[3]["path"], "missing");
    EXPECT_TRUE(objects[3].contains("error"));

    r = RunPfsconv({"--identify", "--json", "notes.txt"}, fake);
    EXPECT_EQ(r.status, 0);
}

} // namespace
} // namespace pfs::test
