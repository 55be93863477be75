// pfsconv by the conventions of pandoc and file(1): the output type from
// -o's extension, when -o names a folder and when a file, several documents
// on standard output told apart, binary output kept off a terminal, and
// option errors that say what was meant.
#include "archive_fixture.h"

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace pfs::test {
namespace {

namespace fs = std::filesystem;

class Conventions : public ArchiveTest {
  protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        Copy(fs::path(PFS_EXAMPLES_DIR) / "write_b.doc", "b.doc");
        Copy(fs::path(PFS_EXAMPLES_DIR) / "first_choice_3.doc", "c.doc");
    }
    std::string Converted(const std::string &type, const std::string &input)
    {
        RunResult r = RunPfsconv({"-t", type, input}, run);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
};

TEST_F(Conventions, TheTypeFollowsTheExtensionOfOWithoutT)
{
    const struct {
        const char *name;
        const char *type;
    } cases[] = {{"x.txt", "text"},      {"x.html", "html"},   {"x.HTM", "html"},
                 {"x.Rtf", "rtf"},       {"x.json", "json"},   {"x.fodt", "fodt"},
                 {"x.odt", "odt"},       {"x.trace", "trace"}, {"noextension", "text"},
                 {"dir.d/plain", "text"}};
    fs::create_directory(dir / "dir.d");
    for (const auto &c : cases) {
        RunResult r = RunPfsconv({"-o", c.name, "b.doc"}, run);
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        if (std::string(c.type) == "odt") {
            EXPECT_TRUE(ReadHere(c.name).starts_with("PK")) << c.name;
        } else {
            EXPECT_EQ(ReadHere(c.name), Converted(c.type, "b.doc")) << c.name;
        }
    }
    // -t wins over the extension.
    RunResult r = RunPfsconv({"-t", "html", "-o", "y.txt", "b.doc"}, run);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadHere("y.txt"), Converted("html", "b.doc"));
    // An extension that names no type is a usage error; nothing is written.
    r = RunPfsconv({"-o", "x.wpd", "b.doc"}, run);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with("pfsconv: -o x.wpd: .wpd names no output type; give -t TYPE\n"))
        << r.err;
    EXPECT_FALSE(fs::exists(dir / "x.wpd"));
}

TEST_F(Conventions, AnExistingFileThatIsNotARegularFileGetsText)
{
    // A pipe called .odt: its name's extension does not make it a package.
    ASSERT_EQ(::mkfifo((dir / "pipe.odt").c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadHere("pipe.odt"); });
    RunResult r = RunPfsconv({"--force", "-o", "pipe.odt", "b.doc"}, run);
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(received, Converted("text", "b.doc"));
}

TEST_F(Conventions, OutputNamesAFolderWhenItEndsInSlashExistsOrRIsGiven)
{
    RunResult r = RunPfsconv({"-o", "new/", "b.doc"}, run); // one input, made when missing
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadHere("new/b.txt"), Converted("text", "b.doc"));

    fs::create_directory(dir / "there");
    r = RunPfsconv({"-t", "html", "-o", "there", "b.doc"}, run);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "there/b.html"));

    fs::create_directory(dir / "in");
    Copy(fs::path(PFS_EXAMPLES_DIR) / "write_a.doc", "in/a.doc");
    r = RunPfsconv({"-r", "-o", "walked", "in"}, run);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "walked/a.txt"));

    // A file name with several inputs is an error, never a folder made silently.
    r = RunPfsconv({"-o", "x1.txt", "b.doc", "c.doc"}, run);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with("pfsconv: -o x1.txt names one file, but 2 inputs were given"))
        << r.err;
    EXPECT_FALSE(fs::exists(dir / "x1.txt"));
    // A folder's options with standard output or an existing file.
    File("file.txt", "mine");
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-r", "-o", "-", "in"},
          std::vector<std::string>{"-r", "-o", "file.txt", "in"}}) {
        r = RunPfsconv(args, run);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_TRUE(r.err.starts_with("pfsconv: ")) << r.err;
    }
    EXPECT_EQ(ReadHere("file.txt"), "mine");
}

TEST_F(Conventions, SeveralDocumentsOnStandardOutputAreToldApart)
{
    // JSON: one compact document per line; one document stays as it was.
    RunResult r = RunPfsconv({"-t", "json", "b.doc", "c.doc"}, run);
    ASSERT_EQ(r.status, 0) << r.err;
    std::stringstream lines(r.out);
    std::vector<nlohmann::json> docs;
    for (std::string line; std::getline(lines, line);) {
        docs.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0], nlohmann::json::parse(Converted("json", "b.doc")));
    EXPECT_EQ(docs[1], nlohmann::json::parse(Converted("json", "c.doc")));
    const std::string single = Converted("json", "b.doc");
    EXPECT_GT(std::count(single.begin(), single.end(), '\n'), 1); // as it was: not compacted

    // Text types: a line holding only U+001C between documents.
    for (const char *type : {"text", "html", "rtf", "fodt", "trace"}) {
        r = RunPfsconv({"-t", type, "b.doc", "notes.txt", "c.doc"}, run);
        EXPECT_EQ(r.status, 1) << type; // notes.txt is missing: reported, the others written
        const std::string b = Converted(type, "b.doc");
        const std::string c = Converted(type, "c.doc");
        EXPECT_EQ(r.out, b + (b.ends_with("\n") ? "" : "\n") + "\x1C\n" + c) << type;
        EXPECT_EQ(b.find('\x1C'), std::string::npos) << type;
    }
}

// Runs pfsconv with standard output on a terminal (a pseudo-terminal).
RunResult RunOnTerminal(const std::vector<std::string> &args, const fs::path &cwd)
{
    RunResult result;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        return result;
    }
    const std::string slaveName = ::ptsname(master);
    const fs::path err = cwd / "terminal.err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int slave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(slave, 1);
        ::dup2(e, 2);
        if (::chdir(cwd.c_str()) != 0) {
            ::_exit(126);
        }
        std::vector<std::string> copies = args;
        std::vector<char *> argv = {const_cast<char *>(PFSCONV_PATH)};
        for (std::string &a : copies) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ::execv(PFSCONV_PATH, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // What reached the terminal, without waiting for more.
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) {
        result.out.append(buffer, size_t(n));
    }
    ::close(master);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(err);
    std::stringstream s;
    s << in.rdbuf();
    result.err = s.str();
    return result;
}

TEST_F(Conventions, BinaryOutputIsNotWrittenToATerminal)
{
    RunResult r = RunOnTerminal({"-t", "odt", "b.doc"}, dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "pfsconv: odt output is binary and standard output is a terminal; give -o "
                     "FILE\n");
    // Text goes to a terminal as ever; a pipe takes the package.
    r = RunOnTerminal({"-t", "text", "b.doc"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("HARTLEY"), std::string::npos);
    r = RunPfsconv({"-t", "odt", "b.doc"}, run);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("PK"));
}

TEST_F(Conventions, OptionErrorsNameThemselvesAndSuggestTheNearestOption)
{
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--forse", "b.doc"}, "pfsconv: unknown option --forse (did you mean --force?)\n"},
        {{"--skip", "-o", "o/", "b.doc"},
         "pfsconv: unknown option --skip (did you mean --skip-existing?)\n"},
        {{"--recursiv", "b.doc"},
         "pfsconv: unknown option --recursiv (did you mean --recursive?)\n"},
        {{"--characterise", "b.doc"},
         "pfsconv: unknown option --characterise (did you mean --characterize?)\n"},
        {{"--frobnicate", "b.doc"}, "pfsconv: unknown option --frobnicate\n"},
        {{"-t", "pdx", "b.doc"}, "pfsconv: --type: pdx not in {"},
    };
    for (const auto &c : cases) {
        RunResult r = RunPfsconv(c.args, run);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_TRUE(r.err.starts_with(c.message)) << r.err;
        EXPECT_TRUE(r.err.ends_with("Try 'pfsconv --help' for more information.\n")) << r.err;
    }
    // A folder without -r is pointed at -r.
    fs::create_directory(dir / "disk1");
    RunResult r = RunPfsconv({"disk1"}, run);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "disk1: is a folder (use -r)\n");
}

} // namespace
} // namespace pfs::test
