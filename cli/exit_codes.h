// The converter's exit statuses, those of every conversion command.
#ifndef PFS_CLI_EXIT_CODES_H
#define PFS_CLI_EXIT_CODES_H

#include "convert/exit_status.h"

namespace pfs::cli {

using convert::kExitFileFailed;
using convert::kExitInterrupted;
using convert::kExitOk;
using convert::kExitUsage;

} // namespace pfs::cli

#endif
