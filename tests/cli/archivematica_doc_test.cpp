// Every command of docs/archivematica.md, run exactly as written there, with
// Archivematica's placeholders replaced as Archivematica replaces them and
// pfsconv first on PATH: identification, characterisation, the
// normalisations, the verifications (which must refuse a spoiled output)
// and the event detail.
#include "archive_fixture.h"

#include <fcntl.h>
#include <map>
#include <regex>
#include <sys/wait.h>

namespace pfs::test {
namespace {

namespace fs = std::filesystem;

// The page's command blocks by the heading above each.
std::map<std::string, std::string> Commands()
{
    // The heading text is the key the test looks blocks up by, so renaming a heading on the page
    // breaks the test until its list is changed too. A page that cannot be opened gives an empty
    // map, which the comparison of headings then reports.
    std::ifstream in(fs::path(PFS_SOURCE_DIR) / "docs/archivematica.md");
    std::map<std::string, std::string> commands;
    std::string heading;
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("## ")) {
            heading = line.substr(3);
        } else if (line == "```sh") {
            std::string block;
            // The inner loop reads on from the same stream and consumes the closing fence, so a
            // line inside a block that starts with "## " stays part of the command and is not
            // taken for a heading.
            while (std::getline(in, line) && line != "```") {
                block += line + "\n";
            }
            // A second block under one heading fails the test but does not stop it; the later
            // block replaces the earlier one.
            EXPECT_EQ(commands.count(heading), 0u) << "two blocks under " << heading;
            commands[heading] = block;
        }
    }
    return commands;
}

// The search starts again at the front after each replacement, so a value must not contain its own
// placeholder or the loop never ends. Placeholders are handled in map order, and values go in
// verbatim: the quotes around them have to come from the command itself.
std::string Replace(std::string text, const std::map<std::string, std::string> &values)
{
    for (const auto &[placeholder, value] : values) {
        for (size_t at; (at = text.find(placeholder)) != std::string::npos;) {
            text.replace(at, placeholder.size(), value);
        }
    }
    return text;
}

// bash -c COMMAND archivematica [ARG], in dir, with pfsconv's folder and
// then dir/bin (a stand-in sf) first on PATH.
RunResult Shell(const std::string &command, const fs::path &dir, const std::string &arg = "")
{
    // Both files are truncated by each call, so calls sharing a dir have to run one after the
    // other.
    const fs::path out = dir / "shell.out";
    const fs::path err = dir / "shell.err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        const std::string path = fs::path(PFSCONV_PATH).parent_path().string() + ":" +
                                 (dir / "bin").string() + ":" + std::getenv("PATH");
        ::setenv("PATH", path.c_str(), 1);
        ::unsetenv("PFSFILTER_MODULE");
        // The child leaves by _exit, so it never returns into the test run it was forked from. 126
        // means the folder could not be entered, 127 that bash could not be started.
        if (::chdir(dir.c_str()) != 0) {
            ::_exit(126);
        }
        // After -c COMMAND, bash takes the next word as $0, so arg arrives in the command as $1.
        std::vector<const char *> argv = {"bash", "-c", command.c_str(), "archivematica"};
        // With an empty arg, $1 is unset rather than an empty string.
        if (!arg.empty()) {
            argv.push_back(arg.c_str());
        }
        argv.push_back(nullptr);
        ::execv("/bin/bash", const_cast<char **>(argv.data()));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    RunResult r;
    // A death by signal is reported as a shell does it: signal 9 gives 128 + 9 = 137.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Read only after waitpid, when bash has ended and written its output.
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
}

class ArchivematicaDoc : public ArchiveTest {};

// The steps build on each other: the normalised files written midway are what the verifications
// read later, so their order matters.
TEST_F(ArchivematicaDoc, EveryCommandRunsAsWritten)
{
    const std::map<std::string, std::string> commands = Commands();
    const std::vector<std::string> expected = {"Identification command",
                                               "Characterisation command",
                                               "Normalisation to OpenDocument (preservation)",
                                               "Normalisation to HTML (access)",
                                               "Normalisation to PDF (access)",
                                               "Verification of the OpenDocument output",
                                               "Verification of the HTML output",
                                               "Verification of the PDF output",
                                               "Event detail command"};
    // The map yields its headings sorted, hence the sorted copy of the expected list. The
    // assertion stops the test on a difference, so the later calls of at() find their key.
    std::vector<std::string> found;
    for (const auto &[heading, command] : commands) {
        found.push_back(heading);
    }
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(found, sorted) << "every block of the page is run here, and only those";

    // The space in the name shows whether the page's commands quote their placeholders and
    // arguments.
    Copy(fs::path(PFS_EXAMPLES_DIR) / "write_b.doc", "objects/LETTER B.DOC");
    Copy(fs::path(PFS_EXAMPLES_DIR) / "writing_assistant.doc", "objects/wa.doc");
    File("objects/notes.txt", "not a document\n");
    fs::create_directories(dir / "normalized");
    const std::string input = (dir / "objects/LETTER B.DOC").string();

    // A stand-in for Siegfried: sf -nr -json FILE as sf writes it, and a
    // note of each call.
    File("bin/sf",
         "#!/bin/sh\n"
         "echo \"$@\" >> sf.calls\n"
         "printf '{\"siegfried\":\"1.11.1\",\"files\":[{\"filename\":\"%s\",\"matches\":"
         "[{\"ns\":\"pronom\",\"id\":\"x-fmt/111\",\"format\":\"Plain Text File\"}]}]}\\n' "
         "\"$3\"\n");
    // The shell runs the script by name, which needs the execute bit.
    fs::permissions(dir / "bin/sf", fs::perms::owner_all);
    RunResult r = Shell(commands.at("Identification command"), dir, input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "fmt/1414\n");
    r = Shell(commands.at("Identification command"), dir, (dir / "objects/wa.doc").string());
    EXPECT_EQ(r.out, "pfsfilter/1016\n");
    EXPECT_FALSE(fs::exists(dir / "sf.calls")) << "Siegfried asked of a PFS document";
    const std::string notes = (dir / "objects/notes.txt").string();
    r = Shell(commands.at("Identification command"), dir, notes);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "x-fmt/111\n");
    EXPECT_EQ(ReadHere("sf.calls"), "-nr -json " + notes + "\n");
    fs::remove(dir / "bin/sf");
    r = Shell(commands.at("Identification command"), dir, notes);
    EXPECT_NE(r.status, 0) << "no tool named the file, yet the command succeeded";
    EXPECT_EQ(r.out, "");

    r = Shell(Replace(commands.at("Characterisation command"), {{"%fileFullName%", input}}), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    File("characterization.xml", r.out);
    RunResult valid = Shell("xmllint --noout --schema '" + std::string(PFS_CHARACTERIZATION_XSD) +
                                "' characterization.xml",
                            dir);
    EXPECT_EQ(valid.status, 0) << valid.err << r.out;

    // The folder's value ends in a slash, and the results are expected at folder, name and
    // extension joined, as in "normalized/LETTER B.odt".
    const std::map<std::string, std::string> normalise = {
        {"%inputFile%", input},
        {"%outputDirectory%", (dir / "normalized").string() + "/"},
        {"%outputFileName%", "LETTER B"}};
    r = Shell(Replace(commands.at("Normalisation to OpenDocument (preservation)"), normalise), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    const fs::path odt = dir / "normalized/LETTER B.odt";
    ASSERT_TRUE(fs::exists(odt));
    r = Shell(Replace(commands.at("Normalisation to HTML (access)"), normalise), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    const fs::path html = dir / "normalized/LETTER B.html";
    ASSERT_TRUE(fs::exists(html));

    // PDF where this build writes it.
    const bool pdf = RunPfsconv({"--help"}, run).out.find("\n  pdf ") != std::string::npos;
    const fs::path pdfOutput = dir / "normalized/LETTER B.pdf";
    // Without PDF output in this build, the PDF blocks are only checked for being on the page.
    if (pdf) {
        r = Shell(Replace(commands.at("Normalisation to PDF (access)"), normalise), dir);
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_TRUE(fs::exists(pdfOutput));
    }

    // The verifications pass the outputs and refuse them spoiled: cut off,
    // empty.
    struct Check {
        const char *heading;
        fs::path output;
    };
    std::vector<Check> checks = {{"Verification of the OpenDocument output", odt},
                                 {"Verification of the HTML output", html}};
    if (pdf) {
        checks.push_back({"Verification of the PDF output", pdfOutput});
    }
    for (const auto &check : checks) {
        const std::string verify = commands.at(check.heading);
        r = Shell(Replace(verify, {{"%fileFullName%", check.output.string()}}), dir);
        EXPECT_EQ(r.status, 0) << check.heading << r.err;
        const std::string bytes = Read(check.output);
        // Half the size, rounded down: 1001 bytes leave 500.
        File("cut", bytes.substr(0, bytes.size() / 2));
        File("empty", "");
        for (const char *spoiled : {"cut", "empty"}) {
            r = Shell(Replace(verify, {{"%fileFullName%", (dir / spoiled).string()}}), dir);
            EXPECT_NE(r.status, 0) << check.heading << " passed " << spoiled;
        }
    }

    r = Shell(commands.at("Event detail command"), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    // PFS_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
    EXPECT_EQ(r.out, "program=\"pfsconv\"; version=\"" PFS_VERSION "\"\n");
}

} // namespace
} // namespace pfs::test
