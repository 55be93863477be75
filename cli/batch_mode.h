// pfsconv's batch mode: `pfsconv -t FORMAT -o OUTDIR DIR_OR_FILES...`. With
// several inputs, with -r, or with -o naming an existing folder, -o names
// the folder of the outputs; -j sets the number of parallel jobs (default:
// the number of cores). The conversion core runs the batch; this front end
// draws the progress bar, prints each file's message and the summary, and
// gives the exit status.
#ifndef PFS_CLI_BATCH_MODE_H
#define PFS_CLI_BATCH_MODE_H

#include "cli/options.h"
#include "convert/batch_run.h"
#include "host/module.h"

namespace pfs::cli {

bool IsBatch(const CommandLine &options);

// Runs the batch; returns the exit status.
int RunBatchMode(const host::Module &module, const CommandLine &options);

} // namespace pfs::cli

#endif
