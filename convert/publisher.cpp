#include "convert/publisher.h"

#include "convert/interruption.h"
#include "convert/job_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pfs::convert {
namespace fs = std::filesystem;

namespace {

// A new empty file from a mkstemp pattern, with the permissions of a new
// output (mkstemp gives 0600), open for writing: its descriptor, or -1.
int MakeFile(std::string &pattern, mode_t mode, std::string &error)
{
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    ::fchmod(fd, mode);
    return fd;
}

// The folder a target lies in, "." for a bare name.
fs::path FolderOf(const fs::path &target)
{
    fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// A new file beside target; fd takes its descriptor (-1 with an empty path
// when none could be made). The name says its owner, not the target's name
// with more added, so that a target whose name is as long as the file
// system allows still gets a temporary, and a batch into the folder can
// remove it once its owner was killed.
fs::path Beside(const fs::path &target, mode_t mode, int &fd, std::string &error)
{
    std::string name = TemporaryFilePattern(FolderOf(target), ThisProcess());
    fd = MakeFile(name, mode, error);
    return fd >= 0 ? fs::path(name) : fs::path();
}

// Links from to to's name; an existing to is replaced by a rename only
// when the rules allow it and it is a regular file: a device, a FIFO or a
// link that appeared there meanwhile is never renamed over. False with
// errno set, or with refusal set when an existing to stays.
bool PutInPlace(const fs::path &from,
                const fs::path &to,
                const PublishRules &rules,
                Refusal &refusal)
{
    if (::link(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    if (errno != EEXIST) {
        return false;
    }
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        refusal = S_ISDIR(st.st_mode) ? Refusal::IsDirectory : Refusal::NotRegular;
        return false;
    }
    refusal = Publisher::Check(to, rules);
    if (refusal != Refusal::None) {
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

static Target::Kind KindOf(const struct stat &st)
{
    if (S_ISREG(st.st_mode)) {
        return st.st_size == 0 ? Target::Kind::Empty : Target::Kind::Regular;
    }
    if (S_ISDIR(st.st_mode)) {
        return Target::Kind::Directory;
    }
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode)) {
        return Target::Kind::WriteThrough;
    }
    return Target::Kind::Unusable;
}

Target ResolveTarget(const fs::path &target)
{
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        // errno taken at once: copying the path allocates, which may set it.
        const bool missing = errno == ENOENT;
        return {target, missing ? Target::Kind::Missing : Target::Kind::Unusable};
    }
    if (!S_ISLNK(st.st_mode)) {
        return {target, KindOf(st)};
    }
    if (::stat(target.c_str(), &st) == 0) {
        // An empty file behind a link is a file like another: only the one
        // at the output's own name was made to be filled.
        const Target::Kind kind =
            KindOf(st) == Target::Kind::Empty ? Target::Kind::Regular : KindOf(st);
        // A device or a pipe is opened through the link itself (a link into
        // /proc/self/fd names no path of its own); a file is published
        // under its real name.
        if (kind != Target::Kind::Regular) {
            return {target, kind};
        }
        std::error_code ec;
        const fs::path real = fs::canonical(target, ec);
        return {ec ? target : real, ec ? Target::Kind::Unusable : kind};
    }
    if (const bool missing = errno == ENOENT; !missing) {
        return {target, Target::Kind::Unusable};
    }
    // A dangling link: the output is made where its last link points.
    fs::path path = target;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) {
            const bool missing = ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
            return {path, missing ? Target::Kind::Missing : Target::Kind::Unusable};
        }
        path = next.is_absolute() ? next : FolderOf(path) / next;
    }
    return {target, Target::Kind::Unusable};
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

Publisher::Publisher(fs::path root, mode_t mode) : root_(std::move(root)), mode_(mode) {}

Publisher::~Publisher()
{
    if (!folder_.empty()) {
        ::rmdir(folder_.c_str());
        UnregisterTemporaryFolder(slot_);
    }
}

Refusal Publisher::Check(const fs::path &target, const PublishRules &rules)
{
    const Target resolved = ResolveTarget(target);
    if (resolved.kind == Target::Kind::Missing) {
        return Refusal::None;
    }
    if (rules.isInput && rules.isInput()) {
        return Refusal::IsInput;
    }
    switch (resolved.kind) {
    case Target::Kind::Directory:
        return Refusal::IsDirectory;
    case Target::Kind::Unusable:
        return Refusal::NotRegular;
    case Target::Kind::Empty:
        return Refusal::None;
    case Target::Kind::Missing:
    case Target::Kind::Regular:
    case Target::Kind::WriteThrough:
        break;
    }
    return rules.force ? Refusal::None : Refusal::Exists;
}

bool Publisher::HaveFolder()
{
    if (!tried_) {
        tried_ = true;
        // The name records the owner, so that a later batch can tell a
        // folder left by a killed run from one in use.
        std::string name = JobFolderPattern(root_, ThisProcess());
        struct stat st {};
        if (!root_.empty() && ::mkdtemp(name.data()) != nullptr) {
            folder_ = name;
            slot_ = RegisterTemporaryFolder(folder_.c_str());
            if (::stat(folder_.c_str(), &st) == 0) {
                device_ = st.st_dev;
            }
        }
    }
    return !folder_.empty();
}

bool Publisher::OnFolderDevice(const fs::path &folder)
{
    if (!sameDeviceFolder_.empty() && folder.native() == sameDeviceFolder_) {
        return true;
    }
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0 || dir.st_dev != device_) {
        return false;
    }
    sameDeviceFolder_ = folder.native();
    return true;
}

bool Publisher::Create(const fs::path &target, Temporary &t, std::string &error)
{
    t = Temporary{};
    if (!root_.empty() && HaveFolder() && OnFolderDevice(FolderOf(target))) {
        std::string name = folder_ + "/XXXXXX";
        t.fd = MakeFile(name, mode_, error);
        if (t.fd >= 0) {
            t.path = name;
        }
    }
    if (t.fd < 0) {
        t.path = Beside(target, mode_, t.fd, error);
    }
    if (t.fd < 0) {
        return false;
    }
    // A second Ctrl-C ends the program at once; the handler removes the
    // temporary file then.
    t.slot = RegisterTemporary(t.path.c_str());
    return true;
}

void Publisher::Discard(Temporary &t)
{
    if (t.fd >= 0) {
        ::close(t.fd);
        t.fd = -1;
    }
    if (!t.path.empty()) {
        ::unlink(t.path.c_str());
        UnregisterTemporary(t.slot);
        t.slot = -1;
        t.path.clear();
    }
}

bool Publisher::Publish(Temporary &t,
                        const fs::path &target,
                        const PublishRules &rules,
                        Refusal &refusal,
                        std::string &error)
{
    refusal = Refusal::None;
    bool done = PutInPlace(t.path, target, rules, refusal);
    int why = errno;
    if (!done && refusal == Refusal::None && why == EXDEV) {
        // One file system seen through two mounts: a copy beside the target
        // crosses it, and is put in place as the temporary would have been.
        std::string copyError;
        int copyFd = -1;
        const fs::path copy = Beside(target, mode_, copyFd, copyError);
        if (copyFd >= 0) {
            ::close(copyFd);
        }
        std::error_code ec;
        if (!copy.empty() &&
            fs::copy_file(t.path, copy, fs::copy_options::overwrite_existing, ec)) {
            done = PutInPlace(copy, target, rules, refusal);
            why = errno;
        }
        if (!copy.empty()) {
            ::unlink(copy.c_str());
        }
    }
    if (!done && refusal == Refusal::None) {
        error = std::strerror(why);
    }
    Discard(t);
    return done;
}

} // namespace pfs::convert
