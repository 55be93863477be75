/*
 * Builds a document under a temporary name and gives it the target's name as the last step.
 * Prepare checks the target and has CreateTemp make the file beside it; the caller writes it, then
 * Commit closes and renames it or Discard deletes it. A non-empty temp_ marks a file still to be
 * removed. Commit and Discard both leave it empty, so the destructor then has nothing to do.
 */
#include "cli/output_file.h"

#include "cli/interrupt.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pfs::cli {

namespace fs = std::filesystem;

namespace {

// The mode a newly created file gets: 0666 less the umask.
mode_t CreationMode()
{
    // The umask can only be read by setting it, so it is set to 0 and put back. A umask of 022
    // gives 0644, where mkstemp alone would leave the document at 0600.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Whether the target is the input; "-" is whatever standard input reads.
bool IsInput(const fs::path &target, const std::string &input)
{
    if (input == "-") {
        struct stat in {};
        struct stat out {};
        // Standard input has no path to compare, but the same device and inode mean the same file,
        // as when a.doc is both redirected in and named as the output.
        return ::fstat(STDIN_FILENO, &in) == 0 && ::stat(target.c_str(), &out) == 0 &&
               in.st_dev == out.st_dev && in.st_ino == out.st_ino;
    }
    std::error_code ec;
    return fs::equivalent(target, input, ec) && !ec;
}

} // namespace

OutputFile::~OutputFile()
{
    Discard();
}

std::string OutputFile::CreateTemp(const fs::path &dir, const std::string &stem)
{
    std::string pattern = (dir / ("." + stem + ".pfsconv-XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return std::string("cannot create a file in ") + dir.string() + ": " + std::strerror(errno);
    }
    ::fchmod(fd, CreationMode());
    ::close(fd);
    temp_ = pattern;
    // A second Ctrl-C ends the program at once: its handler removes the file.
    slot_ = RegisterTemporary(temp_.c_str());
    stream_.open(temp_, std::ios::binary | std::ios::trunc);
    if (!stream_) {
        Discard();
        return "cannot write " + pattern;
    }
    return {};
}

std::string
OutputFile::Prepare(const fs::path &target, const std::vector<std::string> &inputs, bool force)
{
    target_ = target;
    force_ = force;
    std::error_code ec;
    fs::file_status st = fs::status(target, ec);
    if (fs::exists(st)) {
        // The input and directory tests come before the force rule, so --force overrides neither.
        for (const std::string &input : inputs) {
            if (IsInput(target, input)) {
                return "is an input file, not overwritten";
            }
        }
        if (fs::is_directory(st)) {
            return "is a directory";
        }
        if (!force) {
            return "exists, not overwritten (--force overwrites it)";
        }
    }
    fs::path dir = target.parent_path();
    // A bare out.html has an empty parent and gets ./.out.html.pfsconv-XXXXXX. Staying in the
    // target's folder lets Commit rename rather than copy.
    if (dir.empty()) {
        dir = ".";
    }
    return CreateTemp(dir, target.filename().string());
}

std::string OutputFile::PrepareScratch()
{
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec);
    if (ec) {
        dir = "/tmp";
    }
    return CreateTemp(dir, "pfsconv");
}

std::string OutputFile::Commit()
{
    // Closing writes out the last buffered bytes, so a full disk shows here, before the target is
    // touched.
    stream_.close();
    if (stream_.fail()) {
        Discard();
        return "cannot write " + temp_.string();
    }
    int rc = 0;
    if (force_) {
        rc = ::rename(temp_.c_str(), target_.c_str());
    } else {
        // The target may have appeared since Prepare looked: never replace it.
        rc = ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
        // These errors mean that the filesystem or the kernel lacks RENAME_NOREPLACE. link also
        // fails with EEXIST when the target exists, so the fallback replaces nothing either.
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            rc = ::link(temp_.c_str(), target_.c_str());
            if (rc == 0) {
                ::unlink(temp_.c_str());
            }
        }
    }
    if (rc != 0) {
        // Worded before Discard, whose own system calls may change errno.
        std::string why = errno == EEXIST ? "exists, not overwritten (--force overwrites it)"
                                          : std::string("cannot write: ") + std::strerror(errno);
        Discard();
        return why;
    }
    UnregisterTemporary(slot_);
    slot_ = -1;
    temp_.clear();
    return {};
}

void OutputFile::Discard()
{
    if (stream_.is_open()) {
        stream_.close();
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        UnregisterTemporary(slot_);
        slot_ = -1;
        temp_.clear();
    }
}

} // namespace pfs::cli
