// What the publisher does with what stands at an output's name: a file
// that appears during the conversion, a FIFO or a device (written through,
// never replaced), an empty file (filled in place), a symbolic link
// (followed, the file it points to replaced beside itself), a socket
// (refused), and a write that fails.
#include "convert/convert_file.h"
#include "tests/support/scratch_folder.h"

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace pfs::convert {
namespace {

namespace fs = std::filesystem;

class PublishTarget : public ::testing::Test {
  protected:
    pfs::test::ScratchFolder scratch_{"pfs_publish_"};
    void SetUp() override { dir = scratch_.Path(); }

    static std::string Read(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The names left in the test's folder.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry &e : fs::directory_iterator(dir)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Writes text as the conversion's whole output.
    ConversionResult Write(const fs::path &target, bool force, const std::string &text)
    {
        Publisher publisher({}, 0644);
        return WriteToFile(target, publisher, PublishRules{force, [] { return false; }},
                           [&](std::ostream &out, const fs::path &) {
                               out << text;
                               return ConversionResult{Outcome::Converted};
                           });
    }

    fs::path dir;
};

TEST_F(PublishTarget, AFileThatAppearsDuringTheConversionIsKeptWithoutForce)
{
    const fs::path target = dir / "out.txt";
    Publisher publisher({}, 0644);
    ConversionResult r = WriteToFile(target, publisher, PublishRules{false, [] { return false; }},
                                     [&](std::ostream &out, const fs::path &) {
                                         std::ofstream(target) << "theirs";
                                         out << "ours";
                                         return ConversionResult{Outcome::Converted};
                                     });
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.refusal, Refusal::Exists);
    EXPECT_EQ(Read(target), "theirs");
    EXPECT_EQ(Names(), std::vector<std::string>{"out.txt"}); // no temporary left
}

// Even with force only a file is replaced: a FIFO, a device or a link that
// appears at the name while the document is converted stays as it is, and
// so does whatever the link points to.
TEST_F(PublishTarget, WithForceWhatAppearsThatIsNotAFileIsNeverReplaced)
{
    const fs::path elsewhere = dir / "elsewhere.txt";
    std::ofstream(elsewhere) << "theirs";
    struct AppearCase {
        const char *label;
        std::function<bool(const fs::path &)> make;
        bool isLink;
    };
    const AppearCase cases[] = {
        {"a FIFO", [](const fs::path &p) { return ::mkfifo(p.c_str(), 0600) == 0; }, false},
        {"a device",
         [](const fs::path &p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
         false},
        {"a link to a file",
         [&](const fs::path &p) { return ::symlink(elsewhere.c_str(), p.c_str()) == 0; }, true},
    };
    for (const AppearCase &c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path target = dir / "out.txt";
        fs::remove(target);
        bool made = false;
        struct stat before {};
        Publisher publisher({}, 0644);
        const ConversionResult r =
            WriteToFile(target, publisher, PublishRules{true, [] { return false; }},
                        [&](std::ostream &out, const fs::path &) {
                            made = c.make(target) && ::lstat(target.c_str(), &before) == 0;
                            out << "ours";
                            return ConversionResult{Outcome::Converted};
                        });
        if (!made) {
            continue; // no devices made here (not privileged)
        }
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_NE(r.refusal, Refusal::None);
        struct stat after {};
        ASSERT_EQ(::lstat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(Read(elsewhere), "theirs");
        EXPECT_EQ(Names(), (std::vector<std::string>{"elsewhere.txt", "out.txt"}));
    }
}

// A writer that reports success on a stream it left failing publishes
// nothing: the output is not what it says it is.
TEST_F(PublishTarget, AWriterThatLeavesItsStreamFailingPublishesNothing)
{
    for (const std::ios::iostate state : {std::ios::badbit, std::ios::failbit}) {
        SCOPED_TRACE(state);
        Publisher publisher({}, 0644);
        const ConversionResult r =
            WriteToFile(dir / "out.txt", publisher, PublishRules{true, [] { return false; }},
                        [&](std::ostream &out, const fs::path &) {
                            out << "half";
                            out.setstate(state);
                            return ConversionResult{Outcome::Converted};
                        });
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_EQ(r.subject, Subject::Output);
        EXPECT_TRUE(Names().empty());
    }
}

TEST_F(PublishTarget, AFifoIsWrittenThroughWithForceAndNeverReplaced)
{
    const fs::path fifo = dir / "out.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ConversionResult r = Write(fifo, false, "text");
    EXPECT_EQ(r.refusal, Refusal::Exists);

    std::string got;
    std::thread reader([&] { got = Read(fifo); });
    r = Write(fifo, true, "text");
    reader.join();
    EXPECT_EQ(r.outcome, Outcome::Converted) << r.reason;
    EXPECT_EQ(got, "text");
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Names(), std::vector<std::string>{"out.fifo"});
}

TEST_F(PublishTarget, AnEmptyFileIsFilledInPlaceWithoutForce)
{
    // As a thumbnail service does: it makes the file, keeps a descriptor
    // and reads the output back through it.
    const fs::path target = dir / "thumb.png";
    std::ofstream(target).close();
    const int kept = ::open(target.c_str(), O_RDONLY);
    ASSERT_GE(kept, 0);
    const ConversionResult r = Write(target, false, "picture");
    EXPECT_EQ(r.outcome, Outcome::Converted) << r.reason;
    EXPECT_EQ(r.refusal, Refusal::None);
    char got[16] = {};
    EXPECT_EQ(::read(kept, got, sizeof got), 7);
    ::close(kept);
    EXPECT_EQ(std::string(got), "picture");
    EXPECT_EQ(Names(), std::vector<std::string>{"thumb.png"}); // no temporary left
}

TEST_F(PublishTarget, AnEmptyFileStaysEmptyWhenTheConversionFailsOrItFillsMeanwhile)
{
    const fs::path target = dir / "thumb.png";
    std::ofstream(target).close();
    Publisher publisher({}, 0644);
    ConversionResult r = WriteToFile(target, publisher, PublishRules{false, [] { return false; }},
                                     [&](std::ostream &out, const fs::path &) {
                                         out << "half";
                                         return ConversionResult{Outcome::Failed, "damaged"};
                                     });
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(Read(target), "");
    // Someone else's content that arrives during the conversion is kept.
    r = WriteToFile(target, publisher, PublishRules{false, [] { return false; }},
                    [&](std::ostream &out, const fs::path &) {
                        std::ofstream(target) << "theirs";
                        out << "ours";
                        return ConversionResult{Outcome::Converted};
                    });
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.refusal, Refusal::Exists);
    EXPECT_EQ(Read(target), "theirs");
    EXPECT_EQ(Names(), std::vector<std::string>{"thumb.png"});
}

TEST_F(PublishTarget, ALinkIsFollowedAndItsFileReplacedBesideIt)
{
    fs::create_directory(dir / "real");
    std::ofstream(dir / "real" / "file.txt") << "old";
    fs::create_symlink("real/file.txt", dir / "link.txt");
    // A dangling link: the file is made where it points.
    fs::create_symlink("real/new.txt", dir / "dangling.txt");
    ConversionResult r = Write(dir / "link.txt", false, "new");
    EXPECT_EQ(r.refusal, Refusal::Exists);
    r = Write(dir / "link.txt", true, "new");
    EXPECT_EQ(r.outcome, Outcome::Converted) << r.reason;
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(Read(dir / "real" / "file.txt"), "new");
    r = Write(dir / "dangling.txt", false, "made");
    EXPECT_EQ(r.outcome, Outcome::Converted) << r.reason;
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.txt"));
    EXPECT_EQ(Read(dir / "real" / "new.txt"), "made");
    EXPECT_EQ(Names(), (std::vector<std::string>{"dangling.txt", "link.txt", "real"}));
}

TEST_F(PublishTarget, ASocketIsRefusedAndForceWouldNotHelp)
{
    const fs::path path = dir / "out.sock";
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    for (bool force : {false, true}) {
        ConversionResult r = Write(path, force, "text");
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_EQ(r.refusal, Refusal::NotRegular);
    }
    ::close(s);
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

TEST_F(PublishTarget, AFailedWriteNamesItsCause)
{
    // /dev/full, a device, reached through a link: written through, and
    // every write fails as on a full disk.
    fs::create_symlink("/dev/full", dir / "full.txt");
    ConversionResult r = Write(dir / "full.txt", true, std::string(200000, 'x'));
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.subject, Subject::Output);
    EXPECT_EQ(r.output, dir / "full.txt");
    EXPECT_EQ(InputReason(r),
              (dir / "full.txt").string() + ": cannot write: No space left on device");
    EXPECT_TRUE(fs::is_symlink(dir / "full.txt"));
}

} // namespace
} // namespace pfs::convert
