// Interruption (SIGINT, SIGTERM, SIGHUP): the handler only notes it; reads
// stop at the next paragraph end, the output file in progress is removed
// and the converter ends with 130. A second signal ends it at once.
#ifndef PFS_CLI_INTERRUPT_H
#define PFS_CLI_INTERRUPT_H

namespace pfs::cli {

void InstallInterruptHandler();
bool Interrupted();

} // namespace pfs::cli

#endif
