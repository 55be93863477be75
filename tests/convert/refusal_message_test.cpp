// What a refused or unwritable output says, from the values of the result:
// a single conversion's message names the refused output (with the front
// end's hint for one that exists), a batch's and a record's name the input
// and then the output; which files count as inputs is decided by device
// and inode, whatever the names.
#include "convert/input_files.h"
#include "convert/outcome.h"
#include "convert/publisher.h"
#include "tests/support/scratch_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace pfs::convert {
namespace {

namespace fs = std::filesystem;

class RefusalMessage : public ::testing::Test {
  protected:
    pfs::test::ScratchFolder scratch_{"pfs_refusal_"};
    // Initialised from scratch_, which must stay declared above it, because members are
    // constructed in the order of their declaration.
    const fs::path dir = scratch_.Path();
};

TEST_F(RefusalMessage, EachRefusalInTheWordsOfASingleConversionAndOfABatch)
{
    std::ofstream(dir / "in.doc") << "input";
    // A second name for the inode of in.doc. It is not added to the inputs below, so only a
    // comparison by device and inode can recognise it.
    fs::create_hard_link(dir / "in.doc", dir / "same.txt");
    std::ofstream(dir / "old.txt") << "theirs";
    fs::create_directory(dir / "folder.txt");
    const fs::path socket = dir / "s.txt";
    // Binding a Unix socket creates a file of type socket at the path, which serves as an existing
    // target that is neither a regular file, a device nor a FIFO.
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path has to fit into sun_path, 108 bytes on Linux. snprintf cuts a longer one, and bind
    // would then create the socket under another name than the table expects.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket.c_str());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    // 304 bytes in one name, above the usual limit of 255, so asking for the file's status fails
    // with an error other than "not found".
    const fs::path tooLong = dir / (std::string(300, 'n') + ".txt");
    InputFiles inputs;
    inputs.Add((dir / "in.doc").string());

    // One row for each way a target is turned down. Force is set in all rows but old.txt, the one
    // case it would lift. The socket and the overlong name share the refusal NotRegular and differ
    // only in their text, where the second carries the system's error.
    const struct {
        fs::path target;
        bool force;
        Refusal refusal;
        std::string single; // after the target's name
        std::string batch;  // after the input's name
    } cases[] = {
        {dir / "same.txt", true, Refusal::IsInput, "is an input file, not overwritten",
         "its output " + (dir / "same.txt").string() + " is an input"},
        {dir / "old.txt", false, Refusal::Exists, "exists, not overwritten (--force overwrites it)",
         "would overwrite " + (dir / "old.txt").string() + " (use --force)"},
        {dir / "folder.txt", true, Refusal::IsDirectory, "is a directory",
         "its output " + (dir / "folder.txt").string() + " is a directory"},
        {socket, true, Refusal::NotRegular, "is not a file, a device or a FIFO, not written",
         "its output " + socket.string() + " is not a file, a device or a FIFO"},
        {tooLong, true, Refusal::NotRegular, "File name too long",
         "its output " + tooLong.string() + ": File name too long"},
    };
    for (const auto &c : cases) {
        // The rule asks about the target when it is called, not when it is built. It holds c and
        // inputs by reference, so it must not be kept beyond this round.
        const PublishRules rules{c.force, [&] { return inputs.Contains(c.target); }};
        const Refusal refusal = Publisher::Check(c.target, rules);
        EXPECT_EQ(refusal, c.refusal) << c.target;
        const ConversionResult r = Refused(refusal, c.target);
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_EQ(r.subject, Subject::Output);
        // Every row passes the hint, but only the text for Exists shows it, in brackets. The
        // others must drop it, since force would not help them.
        const std::optional<FileMessage> m = SingleMessage(r, "in.doc", "--force overwrites it");
        // Has to stop the test here, because m is dereferenced below.
        ASSERT_TRUE(m) << c.target;
        EXPECT_EQ(m->name, c.target.string());
        EXPECT_EQ(m->reason, c.single);
        // The batch wording takes no hint: it has its own "(use --force)" and names the output
        // itself, as the caller puts the input's name in front.
        EXPECT_EQ(InputReason(r), c.batch);
    }
    ::close(s);
}

// "NAME: reason" as one string, or "" for no message.
std::string Said(const std::optional<FileMessage> &m)
{
    // With "" for no message, the tables below can hold plain strings and still tell silence from
    // a text.
    return m ? m->name + ": " + m->reason : "";
}

TEST(ResultMessage, TheSubjectDecidesWhatTheMessageNames)
{
    // The last argument turns the refusal into a skip. A skipped output gives no message in either
    // single form, but a batch still gets a reason to record.
    const ConversionResult skipped = Refused(Refusal::Exists, "out/a.txt", std::nullopt, true);
    const ConversionResult exists = Refused(Refusal::Exists, "out/a.txt");
    // The rows differ in whom the result is about. For full.txt, SubjectMessage names the output
    // alone while SingleMessage puts the input a.doc before it. For "-" both name just the output.
    // With an empty output name there is nothing to name, so both fall back to the input.
    const struct {
        const char *what;
        ConversionResult result;
        std::string subject;     // SubjectMessage (the Python package)
        std::string single;      // SingleMessage (pfsconv)
        std::string inputReason; // after the input's name (batches, records)
    } cases[] = {
        {"about the input",
         {Outcome::NotPfs, "not a PFS document"},
         "a.doc: not a PFS document",
         "a.doc: not a PFS document",
         "not a PFS document"},
        {"a full disk", AboutOutput(Outcome::Failed, "full.txt", "cannot write: No space left"),
         "full.txt: cannot write: No space left", "a.doc: full.txt: cannot write: No space left",
         "full.txt: cannot write: No space left"},
        {"standard output", AboutOutput(Outcome::Failed, "-", "cannot write the output"),
         "-: cannot write the output", "-: cannot write the output", "-: cannot write the output"},
        {"the caller's own stream", AboutOutput(Outcome::Failed, {}, "cannot write the output"),
         "a.doc: cannot write the output", "a.doc: cannot write the output",
         "cannot write the output"},
        {"refused", exists, "out/a.txt: exists, not overwritten (hint)",
         "out/a.txt: exists, not overwritten (hint)", "would overwrite out/a.txt (use --force)"},
        {"skipped", skipped, "", "", "its output exists"},
        {"converted", {Outcome::Converted}, "", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Said(SubjectMessage(c.result, "a.doc", "hint")), c.subject) << c.what;
        EXPECT_EQ(Said(SingleMessage(c.result, "a.doc", "hint")), c.single) << c.what;
        EXPECT_EQ(InputReason(c.result), c.inputReason) << c.what;
    }
}

TEST_F(RefusalMessage, AnInputIsKnownByItsFileWhateverItsName)
{
    std::ofstream(dir / "a.doc") << "a";
    std::ofstream(dir / "b.doc") << "a"; // the same bytes, another file
    fs::create_hard_link(dir / "a.doc", dir / "hard.doc");
    // The link's target is relative and resolves against the link's own folder, so it reaches
    // a.doc in dir whatever the working directory is.
    fs::create_symlink("a.doc", dir / "soft.doc");
    InputFiles inputs;
    inputs.Add((dir / "a.doc").string());
    // This file does not exist, so there is no device and inode to remember. Adding it must do no
    // harm, and the name alone must not make it an input, as the second loop checks.
    inputs.Add((dir / "gone.doc").string());
    // Another spelling, a hard link and a symbolic link all lead to the inode of a.doc, so
    // Contains has to follow links.
    for (const char *name : {"a.doc", "./a.doc", "hard.doc", "soft.doc"}) {
        EXPECT_TRUE(inputs.Contains(dir / name)) << name;
    }
    // b.doc has equal content but its own inode; the other two names lead to no file at all.
    for (const char *name : {"b.doc", "gone.doc", "new.doc"}) {
        EXPECT_FALSE(inputs.Contains(dir / name)) << name;
    }
}

} // namespace
} // namespace pfs::convert
