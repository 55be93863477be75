// pfsconv's single conversions: each input to standard output, or the one
// input to the file that -o names. Each file's failure is reported as
// "PATH: reason" and the others are still converted.
#ifndef PFS_CLI_SINGLE_MODE_H
#define PFS_CLI_SINGLE_MODE_H

#include "cli/options.h"
#include "host/module.h"

#include <ostream>

namespace pfs::cli {

// Converts every input; returns the exit status.
int RunSingleMode(const host::Module &module, const CommandLine &options, std::ostream &out);

} // namespace pfs::cli

#endif
