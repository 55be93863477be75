// pfsconv --identify: one line per file on standard output, "PATH: NAME
// (ID)" or "PATH: not a PFS document", as file(1) would; only a path that
// cannot be read is an error.
#ifndef PFS_CLI_IDENTIFY_FILES_H
#define PFS_CLI_IDENTIFY_FILES_H

#include <ostream>
#include <string>
#include <vector>

namespace pfs::cli {

// With recursive, a folder stands for every file under it (sorted, as a
// batch walks it); a special file found there is not a PFS document, and is
// not opened. Returns the exit status: 0, or 1 when some path could not be
// read.
int IdentifyFiles(const std::vector<std::string> &inputs,
                  std::ostream &out,
                  bool json = false,
                  bool recursive = false);

} // namespace pfs::cli

#endif
