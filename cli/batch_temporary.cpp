#include "cli/batch_temporary.h"

#include "cli/interrupt.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pfs::cli {
namespace fs = std::filesystem;

std::string IsAnInput(const fs::path &target)
{
    return "its output " + target.string() + " is an input";
}

std::string WouldOverwrite(const fs::path &target)
{
    return "would overwrite " + target.string() + " (use --force)";
}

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

// A new file beside target; fd takes its descriptor (-1 with an empty path
// when none could be made).
fs::path Beside(const fs::path &target, mode_t mode, int &fd, std::string &error)
{
    std::string name =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    fd = MakeFile(name, mode, error);
    return fd >= 0 ? fs::path(name) : fs::path();
}

// Links from to to's name; an existing to is replaced by a rename only
// when it may be. False with errno set, or with refusal set when an
// existing to stays.
bool PutInPlace(const fs::path &from,
                const fs::path &to,
                bool force,
                const std::function<bool()> &isInput,
                std::string &refusal)
{
    if (::link(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    if (errno != EEXIST) {
        return false;
    }
    if (isInput()) {
        refusal = IsAnInput(to);
        return false;
    }
    if (!force) {
        refusal = WouldOverwrite(to);
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

JobTemporaries::JobTemporaries(fs::path root, mode_t mode) : root_(std::move(root)), mode_(mode) {}

JobTemporaries::~JobTemporaries()
{
    if (!folder_.empty()) {
        ::rmdir(folder_.c_str());
        UnregisterTemporaryFolder(slot_);
    }
}

bool JobTemporaries::HaveFolder()
{
    if (!tried_) {
        tried_ = true;
        std::string name = (root_ / ".pfsconv-job-XXXXXX").string();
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

fs::path JobTemporaries::Create(const fs::path &target, int &fd, std::string &error)
{
    struct stat dir {};
    if (HaveFolder() && ::stat(target.parent_path().c_str(), &dir) == 0 && dir.st_dev == device_) {
        std::string name = folder_ + "/XXXXXX";
        fd = MakeFile(name, mode_, error);
        if (fd >= 0) {
            return name;
        }
    }
    return Beside(target, mode_, fd, error);
}

bool Publish(const fs::path &temporary,
             const fs::path &target,
             bool force,
             mode_t mode,
             const std::function<bool()> &isInput,
             std::string &error)
{
    std::string refusal;
    bool done = PutInPlace(temporary, target, force, isInput, refusal);
    int why = errno;
    if (!done && refusal.empty() && why == EXDEV) {
        // One file system seen through two mounts: a copy beside the target
        // crosses it, and is put in place as the temporary would have been.
        std::string copyError;
        int copyFd = -1;
        const fs::path copy = Beside(target, mode, copyFd, copyError);
        if (copyFd >= 0) {
            ::close(copyFd);
        }
        std::error_code ec;
        if (!copy.empty() &&
            fs::copy_file(temporary, copy, fs::copy_options::overwrite_existing, ec)) {
            done = PutInPlace(copy, target, force, isInput, refusal);
            why = errno;
        }
        if (!copy.empty()) {
            ::unlink(copy.c_str());
        }
    }
    if (!done) {
        error = !refusal.empty() ? refusal : std::string(std::strerror(why));
    }
    ::unlink(temporary.c_str());
    return done;
}

} // namespace pfs::cli
