#include "cli/batch_temporary.h"

#include "cli/interrupt.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace pfs::cli {
namespace fs = std::filesystem;

namespace {

// A new empty file from a mkstemp pattern, with the permissions of a new
// output (mkstemp gives 0600).
bool MakeFile(std::string &pattern, mode_t mode, std::string &error)
{
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    ::fchmod(fd, mode);
    ::close(fd);
    return true;
}

fs::path Beside(const fs::path &target, mode_t mode, std::string &error)
{
    std::string name =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    return MakeFile(name, mode, error) ? fs::path(name) : fs::path();
}

bool Link(const fs::path &from, const fs::path &to, bool force)
{
    if (::link(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    return force && errno == EEXIST && ::rename(from.c_str(), to.c_str()) == 0;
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

fs::path JobTemporaries::Create(const fs::path &target, std::string &error)
{
    struct stat dir {};
    if (HaveFolder() && ::stat(target.parent_path().c_str(), &dir) == 0 && dir.st_dev == device_) {
        std::string name = folder_ + "/XXXXXX";
        if (MakeFile(name, mode_, error)) {
            return name;
        }
    }
    return Beside(target, mode_, error);
}

bool Publish(
    const fs::path &temporary, const fs::path &target, bool force, mode_t mode, std::string &error)
{
    bool done = Link(temporary, target, force);
    if (!done && errno == EXDEV) {
        // One file system seen through two mounts: a copy beside the target
        // crosses it, and is put in place as the temporary would have been.
        std::string copyError;
        const fs::path copy = Beside(target, mode, copyError);
        std::error_code ec;
        if (!copy.empty() &&
            fs::copy_file(temporary, copy, fs::copy_options::overwrite_existing, ec)) {
            done = Link(copy, target, force);
            const int saved = errno;
            ::unlink(copy.c_str());
            errno = saved;
        } else if (!copy.empty()) {
            ::unlink(copy.c_str());
            errno = EXDEV;
        }
    }
    if (!done) {
        error = errno == EEXIST ? "would overwrite " + target.string() + " (use --force)"
                                : std::string(std::strerror(errno));
    }
    ::unlink(temporary.c_str());
    return done;
}

} // namespace pfs::cli
