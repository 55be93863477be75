// pfsconv's batch mode: `pfsconv -t FORMAT -o OUTDIR DIR_OR_FILES...`. With
// several inputs, with -r, or with -o naming an existing folder, -o names
// the folder of the outputs; -j sets the number of parallel jobs (default:
// the number of cores). Ends with the summary on stderr.
#ifndef PFS_CLI_BATCH_MODE_H
#define PFS_CLI_BATCH_MODE_H

#include "cli/options.h"
#include "host/module.h"

namespace pfs::cli {

bool IsBatch(const Options &options);

// Runs the batch; returns the exit status.
int RunBatchMode(const host::Module &module, const Options &options);

} // namespace pfs::cli

#endif
