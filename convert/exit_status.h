// The exit statuses of the conversion commands (pfsconv, the distributed
// batch's command): the same numbers for the same ends.
#ifndef PFS_CONVERT_EXIT_STATUS_H
#define PFS_CONVERT_EXIT_STATUS_H

namespace pfs::convert {

inline constexpr int kExitOk = 0;         // every file converted (or identified)
inline constexpr int kExitFileFailed = 1; // some file failed; the others were done
inline constexpr int kExitUsage = 2;      // the command line was wrong
inline constexpr int kExitInterrupted = 130;

} // namespace pfs::convert

#endif
