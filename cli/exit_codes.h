// The converter's exit statuses.
#ifndef PFS_CLI_EXIT_CODES_H
#define PFS_CLI_EXIT_CODES_H

namespace pfs::cli {

inline constexpr int kExitOk = 0;         // every file converted (or identified)
inline constexpr int kExitFileFailed = 1; // some file failed; the others were done
inline constexpr int kExitUsage = 2;      // the command line was wrong
inline constexpr int kExitInterrupted = 130;

} // namespace pfs::cli

#endif
