// pfsconv's options of batches from a file list and of shares of a batch
// for job arrays: --files-from LIST, -0, --shard K/N.
#ifndef PFS_CLI_FILE_LIST_OPTIONS_H
#define PFS_CLI_FILE_LIST_OPTIONS_H

#include "cli/options.h"

namespace CLI {
class App;
}

namespace pfs::cli {

void AddFileListOptions(CLI::App &app, CommandLine &options);

// What is wrong with these options and FILE... together, or nullptr.
const char *FileListProblem(const CommandLine &options);

} // namespace pfs::cli

#endif
