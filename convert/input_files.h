// The files a run reads, known by device and inode, so that no output
// replaces one of them by whatever name either is given: another spelling,
// a link, a file open on standard input or in a Python file object.
#ifndef PFS_CONVERT_INPUT_FILES_H
#define PFS_CONVERT_INPUT_FILES_H

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

namespace pfs::convert {

class InputFiles {
  public:
    // The file at path ("-": the one standard input reads, if any). A name
    // that leads to no file adds nothing: no output can be it.
    void Add(const std::string &path);
    void Add(uint64_t device, uint64_t inode);

    // Whether target (links followed) is one of the files.
    bool Contains(const std::filesystem::path &target) const;

  private:
    std::set<std::pair<uint64_t, uint64_t>> files_;
};

} // namespace pfs::convert

#endif
