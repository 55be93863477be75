// pfsconv end to end. Most cases run it over the fake module, whose
// documents are scripts of callbacks (tests/host/fake_module.c), so that
// every outcome can be made on purpose; a few run the built module.
#include "run_pfsconv.h"
#include "script_document.h"
#include "tests/support/scratch_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <sys/stat.h>

namespace pfs::test {
namespace {

namespace fs = std::filesystem;

class Pfsconv : public ::testing::Test {
  protected:
    pfs::test::ScratchFolder scratch_{"pfsconv_test_"};
    void SetUp() override
    {
        dir = scratch_.Path();
        fake.module = FAKE_MODULE;
        fake.cwd = dir;
    }

    // Writes a file in the test's folder and returns its name there.
    std::string File(const std::string &name, const std::vector<uint8_t> &bytes)
    {
        // The stream is closed when the function returns, so the bytes are on file before the
        // program under test is started.
        std::ofstream f(dir / name, std::ios::binary);
        f.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        return name;
    }
    std::string Script(const std::string &name, std::string_view script)
    {
        return File(name, ScriptDocument(script));
    }
    std::string Read(const std::string &name)
    {
        // A file that cannot be opened reads as an empty string, so a comparison with non-empty
        // text also proves that the file exists.
        std::ifstream in(dir / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The names in the test's folder, to see that nothing was left behind.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const fs::directory_entry &e : fs::directory_iterator(dir)) {
            names.push_back(e.path().filename().string());
        }
        // A directory iterator promises no order, so the names are sorted to make the comparisons
        // stable. Folders count as names too, but what is inside them is not listed.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
    RunOptions fake;
};

TEST_F(Pfsconv, ConvertsToTextOnStandardOutput)
{
    // In these scripts '.' ends a line, '^' gives a form feed on a line of its own, '$' ends the
    // document, and the braces hold the text that --no-header-footer leaves out. The bytes 82 and
    // E9 are code page 437 for U+00E9 and U+0398, which come out in UTF-8 as C3 A9 and CE 98.
    Script("letter.doc", "{ACME Ltd.}Dear Sir,.\x82t\xE9.^Yours.$");
    RunResult r = RunPfsconv({"letter.doc"}, fake);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "ACME Ltd\n\nDear Sir,\n\xC3\xA9t\xCE\x98\n\f\nYours\n");

    // The blank line after the header has to go together with it, so the output starts at "Dear
    // Sir,".
    r = RunPfsconv({"--no-header-footer", "letter.doc"}, fake);
    EXPECT_EQ(r.out, "Dear Sir,\n\xC3\xA9t\xCE\x98\n\f\nYours\n");
}

TEST_F(Pfsconv, TheTraceShowsEveryCallback)
{
    Script("a.doc", "A.$");
    RunResult r = RunPfsconv({"-t", "trace", "a.doc"}, fake);
    EXPECT_EQ(r.status, 0);
    // Characters are traced as numbers, so 'A' shows as 65, and the section line comes before the
    // first character.
    EXPECT_EQ(r.out, "section 0 0 0\nchar 65\nbreak 1 0\nbreak 2 0\n");
}

TEST_F(Pfsconv, EachFailedFileIsReportedAndTheOthersConverted)
{
    Script("one.doc", "One.$");
    File("notes.txt", {'h', 'i', '\n'});
    File("empty.doc", {});
    fs::create_directory(dir / "folder");
    Script("two.doc", "Two.$");
    // The four failures stand between the two good documents, so this shows that a failure does
    // not end the run. It also shows that a failed input adds no separator: the output holds one
    // U+001C, between "One" and "Two".
    RunResult r =
        RunPfsconv({"one.doc", "notes.txt", "empty.doc", "missing.doc", "folder", "two.doc"}, fake);
    EXPECT_EQ(r.status, 1);
    // The documents written are told apart by a line of U+001C.
    EXPECT_EQ(r.out, "One\n\x1C\nTwo\n");
    // The messages follow the order of the arguments, and an empty file and a folder get words of
    // their own instead of the general refusal.
    EXPECT_EQ(r.err, "notes.txt: not a PFS document\n"
                     "empty.doc: not a PFS document: the file is empty\n"
                     "missing.doc: cannot open: No such file or directory\n"
                     "folder: is a folder (use -r)\n");
}

TEST_F(Pfsconv, ATruncatedDocumentIsWrittenUpToTheDamage)
{
    Script("cut.doc", "Whole line.Half a li!");
    RunResult r = RunPfsconv({"cut.doc"}, fake);
    EXPECT_EQ(r.status, 1);
    // The text ends with the note of where the data ended, as the laid-out
    // text does.
    const std::string cut = "Whole line\nHalf a li\n[The rest of this document is missing: the "
                            "file ends at byte 1045.]\n";
    EXPECT_EQ(r.out, cut);
    EXPECT_EQ(r.err, "cut.doc: the data ends before the end of the document\n");

    r = RunPfsconv({"-o", "cut.txt", "cut.doc"}, fake);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Read("cut.txt"), cut);
}

TEST_F(Pfsconv, AModuleThatStopsMovingIsAnErrorNotAHang)
{
    // The '~' makes the fake module stop moving forward; without a check for that in the program
    // this run would never return.
    Script("stuck.doc", "Text.~");
    RunResult r = RunPfsconv({"-o", "stuck.txt", "stuck.doc"}, fake);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "stuck.doc: the filter module stopped making progress\n");
    // Unlike a truncated document, this one leaves neither stuck.txt nor a temporary file,
    // although "Text" came before the standstill.
    EXPECT_EQ(Names(), (std::vector<std::string>{"stuck.doc"}));
}

TEST_F(Pfsconv, OutputFilesAreNeverWrittenOverWithoutForceNorOverAnInput)
{
    Script("a.doc", "New text.$");
    File("a.txt", {'o', 'l', 'd'});

    // The refusal must come before the old file is touched, so its content is compared as well as
    // the message.
    RunResult r = RunPfsconv({"-o", "a.txt", "a.doc"}, fake);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "a.txt: exists, not overwritten (--force overwrites it)\n");
    EXPECT_EQ(Read("a.txt"), "old");

    r = RunPfsconv({"--force", "-o", "a.txt", "a.doc"}, fake);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read("a.txt"), "New text\n");

    // These bytes serve twice: to show that the refused run left a.doc alone, and as the standard
    // input of the run after it.
    std::string before = Read("a.doc");
    // Even --force does not lift this rule, since writing would destroy the source. The type is
    // given with -t so that the run does not depend on what the extension .doc means for an
    // output.
    r = RunPfsconv({"--force", "-t", "text", "-o", "a.doc", "a.doc"}, fake);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "a.doc: is an input file, not overwritten\n");
    EXPECT_EQ(Read("a.doc"), before);

    // The lambda is called on the spot to build the options for this one run, so fake itself stays
    // without standard input. The other spelling, ./a.doc, names the same file as before, but now
    // it is not among the inputs.
    r = RunPfsconv({"--force", "-t", "text", "-o", "./a.doc", "-"}, [&] {
        RunOptions o = fake;
        o.input = std::vector<uint8_t>(before.begin(), before.end());
        o.hasInput = true;
        return o;
    }());
    EXPECT_EQ(r.status, 0); // standard input is a copy here, not a.doc itself
    // Replacing files must not leave a temporary one beside them.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.doc", "a.txt"}));
}

TEST_F(Pfsconv, AFailedConversionLeavesNoFile)
{
    File("notes.txt", {'h', 'i'});
    // The input is refused before there is any text, so notes.out must not appear, not even empty.
    RunResult r = RunPfsconv({"-t", "text", "-o", "notes.out", "notes.txt"}, fake);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"notes.txt"}));
}

TEST_F(Pfsconv, AnInterruptionLeavesNothingAndExits130)
{
    // The script raises SIGINT in the middle of the document.
    Script("long.doc", "One.Two%.Three.Four.$");
    // Status 130 is 128 plus 2, the number of SIGINT, as shells report a program ended by Ctrl-C.
    // The signal comes after "One" and "Two", when there already is text that could have been left
    // in long.txt.
    RunResult r = RunPfsconv({"-o", "long.txt", "long.doc"}, fake);
    EXPECT_EQ(r.status, 130);
    EXPECT_EQ(Names(), (std::vector<std::string>{"long.doc"}));

    // Two signals at once (timeout -s INT signals the process and its
    // group): the second ends the program there, and still nothing is left.
    Script("twice.doc", "One.Two%%.Three.$");
    r = RunPfsconv({"-o", "twice.txt", "twice.doc"}, fake);
    EXPECT_EQ(r.status, 130);
    EXPECT_EQ(Names(), (std::vector<std::string>{"long.doc", "twice.doc"}));

    Script("next.doc", "Next.$");
    // This run writes to standard output, where text already written cannot be taken back. So the
    // test asks just that next.doc is not started, and says nothing about the part of long.doc
    // that may have come out.
    r = RunPfsconv({"long.doc", "next.doc"}, fake);
    EXPECT_EQ(r.status, 130);
    EXPECT_EQ(r.out.find("Next"), std::string::npos); // nothing after the interruption
}

TEST_F(Pfsconv, StandardInputIsADocumentToo)
{
    // The input goes into a copy of the options, and "-" as the argument makes the program read
    // it.
    RunOptions o = fake;
    o.input = ScriptDocument("From a pipe.$");
    o.hasInput = true;
    RunResult r = RunPfsconv({"-"}, o);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "From a pipe\n");
}

TEST_F(Pfsconv, UsageErrorsHelpAndVersion)
{
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{}, 2},
        {{"-t", "nonesuch", "a.doc"}, 2},
        {{"--bogus", "a.doc"}, 2},
        {{"-r", "a.doc"}, 2},                   // -r needs -o OUTDIR
        {{"-o", "x.txt", "a.doc", "b.doc"}, 2}, // a file name takes one input
        {{"-o", "x.bogus", "a.doc"}, 2},        // an extension that names no type
        {{"-r", "-o", "-", "a.doc"}, 2},        // -r writes into a folder
        {{"--skip-existing", "--force", "-o", "out/", "a.doc"}, 2},
        {{"--report", "r.txt", "a.doc"}, 2}, // a report is .jsonl or .csv
        {{"--puid", "a.doc"}, 2},            // --puid goes with --identify
        {{"--characterize", "a.doc", "b.doc"}, 2},
        {{"--json", "a.doc"}, 2}, // --json goes with --identify
        {{"-j", "0", "-o", "out", "a.doc", "b.doc"}, 2},
        {{"-j", "257", "-o", "out", "a.doc", "b.doc"}, 2}, // a slot each for Ctrl-C
        {{"-j", "four", "-o", "out", "a.doc", "b.doc"}, 2},
        {{"--codepage", "1252", "a.doc"}, 2}, // no table for it
        {{"--codepage", "x", "a.doc"}, 2},
        {{"-t", "html", "--layout", "a.doc"}, 2}, // --layout is text's
        {{"--page", "2", "a.doc"}, 2},            // --page and --size are png's
        {{"-t", "pdf", "--size", "64", "a.doc"}, 2},
        {{"-t", "png", "--page", "0", "a.doc"}, 2},
        {{"-t", "png", "--size", "0", "a.doc"}, 2},
        {{"-t", "png", "--size", "8193", "a.doc"}, 2},
        {{"--help"}, 0},
        {{"--version"}, 0},
    };
    for (const Case &c : cases) {
        RunResult r = RunPfsconv(c.args, fake);
        EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args) << r.err;
        // One short line that says what was wrong, then the hint.
        EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
        EXPECT_LT(r.err.size(), 160u) << r.err;
    }
    RunResult help = RunPfsconv({"--help"}, fake);
    EXPECT_NE(help.out.find("--no-header-footer"), std::string::npos);
    EXPECT_NE(help.out.find("trace"), std::string::npos);
    // Clean option lines: no parser leftovers.
    EXPECT_EQ(help.out.find("REQUIRED"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("{false}"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("TEXT"), std::string::npos) << help.out;
    const std::string version = RunPfsconv({"--version"}, fake).out;
    EXPECT_TRUE(version.starts_with("pfsconv " PFS_VERSION "\nmodule: /")) << version;
    EXPECT_NE(version.find("libpfs_fake_module.so\nmodule built: Jan  2 2026 01:02:03\n"),
              std::string::npos)
        << version;
    EXPECT_TRUE(version.ends_with("formats:\n  1012  PFS: WRITE A\n  1013  PFS: WRITE B\n"
                                  "  1014  Professional Write 1\n  1015  Professional Write 2\n"
                                  "  1016  IBM Writing Assistant\n  1017  PFS: First Choice 2.0\n"
                                  "  1058  PFS: First Choice 3.0\n"))
        << version;
    EXPECT_NE(RunPfsconv({"--codepage", "1252", "a.doc"}, fake).err.find("437, 850, 852"),
              std::string::npos);
}

TEST_F(Pfsconv, DroppedCommandsAndTheLaidOutPage)
{
    // The bundled letter: its *NEW PAGE* command, and its page.
    RunOptions builtModule;
    builtModule.cwd = dir;
    const std::string letter = std::string(PFS_EXAMPLES_DIR) + "/write_b.doc";
    const RunResult plain = RunPfsconv({letter}, builtModule);
    ASSERT_EQ(plain.status, 0) << plain.err;
    const RunResult dropped = RunPfsconv({"--drop-commands", letter}, builtModule);
    ASSERT_EQ(dropped.status, 0) << dropped.err;
    EXPECT_NE(plain.out.find("*NEW PAGE*"), std::string::npos);
    EXPECT_EQ(dropped.out.find("*NEW PAGE*"), std::string::npos);
    EXPECT_LT(dropped.out.size(), plain.out.size());
    // Every output type but the trace leaves them out.
    for (const char *type : {"html", "rtf", "json", "fodt", "trace"}) {
        const RunResult kept = RunPfsconv({"-t", type, letter}, builtModule);
        const RunResult left = RunPfsconv({"-t", type, "--drop-commands", letter}, builtModule);
        ASSERT_EQ(kept.status, 0) << type << kept.err;
        ASSERT_EQ(left.status, 0) << type << left.err;
        if (std::string_view(type) == "trace") {
            EXPECT_EQ(left.out, kept.out); // every callback, as ever
            continue;
        }
        EXPECT_NE(kept.out.find("*NEW PAGE*"), std::string::npos) << type;
        EXPECT_EQ(left.out.find("*NEW PAGE*"), std::string::npos) << type;
    }

    const RunResult page = RunPfsconv({"--layout", letter}, builtModule);
    ASSERT_EQ(page.status, 0) << page.err;
    EXPECT_EQ(page.out.back(), '\f');
    EXPECT_NE(page.out.find("\n    "), std::string::npos); // columns from the paper's edge
}

TEST_F(Pfsconv, APictureShowsThePageAskedForAtTheSizeAskedFor)
{
    RunOptions builtModule;
    builtModule.cwd = dir;
    if (RunPfsconv({"--help"}, builtModule).out.find("\n  png ") == std::string::npos) {
        GTEST_SKIP() << "built without cairo";
    }
    const std::string letter = std::string(PFS_EXAMPLES_DIR) + "/write_b.doc"; // two pages
    // The width and height of a PNG's header.
    auto size = [&](const std::string &name) {
        const std::string png = Read(name);
        auto at = [&](size_t i) {
            return png.size() < i + 4
                       ? 0u
                       : (uint32_t(uint8_t(png[i])) << 24 | uint32_t(uint8_t(png[i + 1])) << 16 |
                          uint32_t(uint8_t(png[i + 2])) << 8 | uint8_t(png[i + 3]));
        };
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << name;
        return std::pair{at(16), at(20)};
    };
    RunResult r = RunPfsconv({"-o", "first.png", letter}, builtModule);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(size("first.png"), (std::pair{816u, 1056u})); // 96 pixels an inch
    r = RunPfsconv({"-t", "png", "--page", "2", "--size", "300", "-o", "second.png", letter},
                   builtModule);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(size("second.png"), (std::pair{232u, 300u}));
    r = RunPfsconv({"-t", "png", "--page", "1", "--size", "300", "-o", "one.png", letter},
                   builtModule);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Read("one.png"), Read("second.png"));

    r = RunPfsconv({"-t", "png", "--page", "3", "-o", "third.png", letter}, builtModule);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, letter + ": there is no page 3: the document has 2 pages\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"first.png", "one.png", "second.png"}));
}

TEST_F(Pfsconv, IdentifyNamesTheFormatsLikeFile)
{
    std::vector<uint8_t> fc3(700, 0);
    // The mark is put at offset 9 of 700 zero bytes. It is 10 characters long, so the literal's
    // closing zero is not copied.
    std::memcpy(fc3.data() + 9, "GERBILDOC3", 10);
    File("fc3.doc", fc3);
    // Even an empty script is wrapped in a document that has a format, here 1015, so
    // identification needs nothing from the script itself.
    Script("pw2.doc", "");
    File("notes.txt", {'h', 'i'});
    RunOptions noModule = fake;
    noModule.module = "/nonexistent/libpfsfilter.so"; // identification needs none

    RunResult r = RunPfsconv({"--identify", "fc3.doc", "pw2.doc", "notes.txt"}, noModule);
    // "Not a PFS document" is an answer and no failure, so the status stays 0 and the line goes to
    // standard output.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "fc3.doc: PFS: First Choice 3.0 (1058)\n"
                     "pw2.doc: Professional Write 2 (1015)\n"
                     "notes.txt: not a PFS document\n");

    r = RunPfsconv({"--identify", "missing.doc", "fc3.doc"}, noModule);
    // A file that cannot be opened has no answer: it raises the status to 1 and is named on
    // standard error, while the next file is still identified.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "fc3.doc: PFS: First Choice 3.0 (1058)\n");
    EXPECT_EQ(r.err, "missing.doc: cannot open: No such file or directory\n");

    // -r names every file under a folder, and opens no special file there.
    fs::create_directories(dir / "disk/sub");
    fs::copy_file(dir / "fc3.doc", dir / "disk/sub/fc3.doc");
    fs::copy_file(dir / "notes.txt", dir / "disk/notes.txt");
    // Opening a FIFO for reading blocks until somebody writes to it, and nobody does here. A
    // program that opened it would hang this test.
    ASSERT_EQ(::mkfifo((dir / "disk/pipe").c_str(), 0600), 0);
    r = RunPfsconv({"--identify", "-r", "disk", "pw2.doc"}, noModule);
    EXPECT_EQ(r.status, 0) << r.err;
    // The names below a folder start with the folder as it was given and come in sorted order, and
    // those of one argument come before the next argument.
    EXPECT_EQ(r.out, "disk/notes.txt: not a PFS document\n"
                     "disk/pipe: not a PFS document\n"
                     "disk/sub/fc3.doc: PFS: First Choice 3.0 (1058)\n"
                     "pw2.doc: Professional Write 2 (1015)\n");
}

TEST_F(Pfsconv, AModuleThatCannotServeIsRefusedOnce)
{
    Script("a.doc", "A.$");
    // In the first case the module named in the options does not exist. In the second that module
    // is a good one, so the run can fail only if --module on the command line is preferred to it.
    struct Case {
        std::vector<std::string> args;
        std::string module;
        std::string says;
    } cases[] = {
        {{"a.doc"}, "/nonexistent/libpfsfilter.so", "pfsconv: the filter module was not found"},
        {{"--module", FAKE_MODULE_BAD_MARKER, "a.doc"},
         FAKE_MODULE,
         "pfsconv: the filter module does not match this host"},
    };
    for (const Case &c : cases) {
        RunOptions o = fake;
        o.module = c.module;
        RunResult r = RunPfsconv(c.args, o);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // With a start of 0, rfind looks at the beginning alone, so this tests for a prefix and
        // leaves the rest of the line open.
        EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
        // A single line means that a.doc is not reported as well, since the cause lies with the
        // module and not with the document.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    }
}

TEST_F(Pfsconv, ACutExampleGivesItsTextUpToTheCut)
{
    // The bundled letter cut in its body: what was read is the golden text
    // up to the damage, the last line possibly cut short.
    std::ifstream in(std::string(PFS_EXAMPLES_DIR) + "/write_b.doc", std::ios::binary);
    std::vector<uint8_t> whole((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(whole.size(), 1300u);
    File("cut.doc", std::vector<uint8_t>(whole.begin(), whole.begin() + 1300));
    std::ifstream g(std::string(PFS_GOLDEN_DIR) + "/write_b.text", std::ios::binary);
    std::string golden((std::istreambuf_iterator<char>(g)), {});

    RunOptions builtModule;
    builtModule.cwd = dir;
    RunResult r = RunPfsconv({"-o", "cut.txt", "cut.doc"}, builtModule);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "cut.doc: the data ends before the end of the document\n");
    std::string text = Read("cut.txt");
    const std::string note =
        "[The rest of this document is missing: the file ends at byte 1300.]\n";
    ASSERT_GT(text.size(), 100u + note.size());
    EXPECT_EQ(text.substr(text.size() - note.size()), note);
    text.resize(text.size() - note.size());
    ASSERT_EQ(text.back(), '\n');
    size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
    EXPECT_EQ(golden.compare(0, text.size() - 1, text, 0, text.size() - 1), 0)
        << "not a prefix of the golden text:\n"
        << text.substr(lastLine);
}

TEST_F(Pfsconv, TheFirstFailedWriteStopsTheConversionAndNamesItsCause)
{
    // Far more text than the output's buffer before the '%', which would
    // interrupt the run if reading went on after the write failed.
    std::string script;
    // This makes 300 lines of 1001 bytes with their line feeds, 300300 bytes in all.
    for (int i = 0; i < 300; ++i) {
        script += std::string(1000, 'x') + ".";
    }
    Script("long.doc", script + "%More.$");
    // Writes to /dev/full fail with "No space left on device". The link already exists, so the run
    // needs --force to get as far as writing.
    fs::create_symlink("/dev/full", dir / "full.txt");
    RunResult r = RunPfsconv({"--force", "-o", "full.txt", "long.doc"}, fake);
    // Status 1 and not 130 proves that reading stopped before the '%' was reached.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "long.doc: full.txt: cannot write: No space left on device\n");
    // After a failure the program must not remove the output as if it were a partial file of its
    // own, since the link was there before.
    EXPECT_TRUE(fs::is_symlink(dir / "full.txt"));
}

TEST_F(Pfsconv, ADeviceOrALinkAtTheOutputIsNeverReplaced)
{
    Script("a.doc", "Text.$");
    // /proc/self is resolved by the process that opens it, so for the program this link leads to
    // its own standard output, which the test captures.
    fs::create_symlink("/proc/self/fd/1", dir / "stdout.txt");
    RunResult r = RunPfsconv({"-o", "stdout.txt", "a.doc"}, fake);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "stdout.txt: exists, not overwritten (--force overwrites it)\n");
    r = RunPfsconv({"--force", "-o", "stdout.txt", "a.doc"}, fake);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Text\n"); // written through the link, into the pipe
    EXPECT_TRUE(fs::is_symlink(dir / "stdout.txt"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.doc", "stdout.txt"}));
}

TEST_F(Pfsconv, AnOutputNameAsLongAsTheFileSystemAllowsIsWritten)
{
    Script("a.doc", "Text.$");
    // A temporary name made by adding to this one would be over the limit, so the program must not
    // depend on such a name.
    const std::string name = std::string(251, 'n') + ".txt"; // 255 bytes
    RunResult r = RunPfsconv({"-o", name, "a.doc"}, fake);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read(name), "Text\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.doc", name}));
}

// A name in a message is percent-encoded, its '%' too, so that a name
// that spells an escape does not read as the name it spells.
TEST_F(Pfsconv, ErrorLinesShowControlCharactersAndOtherBytesEscaped)
{
    const std::string names[] = {"bad\nname\x1b[31m\xff.doc", "bad%0Aname.doc"};
    RunResult r = RunPfsconv({names[0], names[1]}, fake);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "bad%0Aname%1B[31m%FF.doc: cannot open: No such file or directory\n"
                     "bad%250Aname.doc: cannot open: No such file or directory\n");
}

TEST_F(Pfsconv, EndlessInputsAreBoundedAndIdentificationReadsOnlyTheStart)
{
    // The device never ends and tells no useful size beforehand, so the limit must be applied
    // while reading. 1M is taken as 1 MiB.
    RunResult r = RunPfsconv({"--max-input", "1M", "/dev/zero"}, fake);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "/dev/zero: the input is larger than the limit: more than 1 MiB\n");
    // No limit is given here; the run ends because identification stops after the start of the
    // file.
    r = RunPfsconv({"--identify", "/dev/zero", "/dev/urandom"}, fake);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "/dev/zero: not a PFS document\n/dev/urandom: not a PFS document\n");
    // Standard input within the limit is converted as before.
    RunOptions in = fake;
    in.input = ScriptDocument("Piped.$");
    in.hasInput = true;
    r = RunPfsconv({"--max-input", "2K", "-"}, in);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Piped\n");
}

TEST_F(Pfsconv, StandardInputInABatchIsReportedWithoutReadingIt)
{
    Script("a.doc", "Text.$");
    RunOptions in = fake;
    in.input = ScriptDocument("Never read.$");
    in.hasInput = true;
    // The folder out/ does not exist yet, so the run has to create it. The "-" comes first, to
    // show that refusing it does not keep a.doc from being converted.
    RunResult r = RunPfsconv({"-o", "out/", "-", "a.doc"}, in);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("-: standard input cannot be part of a batch\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(Read("out/a.txt"), "Text\n");
}

TEST_F(Pfsconv, FindsTheBuiltModuleBesideItself)
{
    // No PFSFILTER_MODULE: the module found beside the program converts
    // the letter to its golden text, and refuses what is no document.
    std::ifstream g(std::string(PFS_GOLDEN_DIR) + "/write_a.text", std::ios::binary);
    std::string golden((std::istreambuf_iterator<char>(g)), {});
    // A golden file that could not be opened would read as empty, and the comparison below would
    // then mean nothing.
    ASSERT_FALSE(golden.empty());
    File("notes.txt", {'h', 'i'});
    RunOptions o;
    o.cwd = dir;
    RunResult r = RunPfsconv({std::string(PFS_EXAMPLES_DIR) + "/write_a.doc"}, o);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, golden);
    r = RunPfsconv({"notes.txt"}, o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "notes.txt: not a PFS document\n");
}

} // namespace
} // namespace pfs::test
