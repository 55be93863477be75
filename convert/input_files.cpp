/*
 * Keeps the device and inode pairs of the input files in a set and looks up an output target by
 * the pair stat() gives.
 */
#include "convert/input_files.h"

#include <sys/stat.h>
#include <unistd.h>

namespace pfs::convert {

void InputFiles::Add(const std::string &path)
{
    struct stat st {};
    if (path == "-" ? ::fstat(STDIN_FILENO, &st) == 0 : ::stat(path.c_str(), &st) == 0) {
        Add(uint64_t(st.st_dev), uint64_t(st.st_ino));
    }
}

void InputFiles::Add(uint64_t device, uint64_t inode)
{
    files_.emplace(device, inode);
}

bool InputFiles::Contains(const std::filesystem::path &target) const
{
    struct stat st {};
    // A target that does not exist yet fails stat() and matches nothing.
    return !files_.empty() && ::stat(target.c_str(), &st) == 0 &&
           files_.count({uint64_t(st.st_dev), uint64_t(st.st_ino)}) != 0;
}

} // namespace pfs::convert
