// The files and folders that `pfsconv --identify --sf` and `--csv` name, as
// Siegfried and DROID walk what they are given: every folder given is
// walked, whatever its depth, without -r; each folder is an entry of its
// own, before what it holds, and each entry knows the folder it was found
// in, so that DROID's rows can point at their parent.
#ifndef PFS_CLI_IDENTIFY_WALK_H
#define PFS_CLI_IDENTIFY_WALK_H

#include "convert/batch_plan.h"

#include <optional>
#include <string>
#include <vector>

namespace pfs::cli {

struct WalkEntry {
    std::string path;
    bool folder = false;          // a folder, walked (or not readable)
    bool special = false;         // found in a folder, and not a regular file
    std::optional<size_t> parent; // the index of the folder it was found in
    int folderError = 0;          // the errno that stopped reading the folder
};

// The entries of the inputs in order: each input, and after a folder what it
// holds, sorted by name, depth first. A link to a folder is not walked (and
// not named). Ends early, with what was walked, once Interrupted() is true.
// read: how a folder is read (empty: convert::ReadFolder), so that a test can
// make one fail.
std::vector<WalkEntry> WalkForIdentification(const std::vector<std::string> &inputs,
                                             const convert::FolderReader &read = nullptr);

} // namespace pfs::cli

#endif
