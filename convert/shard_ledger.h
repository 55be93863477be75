// The shares of one list (--shard K/N) into one OUTDIR must all be taken of
// the same list: files added or removed between two shares shift every
// share's bounds, and some files are converted by no share, others by two.
// OUTDIR/.pfsconv-shards keeps N, the length of the whole sorted list (a
// disk image one entry) and a digest of its names, as the first share
// found them; a later share of another list, or of another N, is refused
// before anything is converted.
#ifndef PFS_CONVERT_SHARD_LEDGER_H
#define PFS_CONVERT_SHARD_LEDGER_H

#include "convert/batch_plan.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pfs::convert {

inline constexpr const char *kShardLedgerName = ".pfsconv-shards";

// The whole list a share was taken of.
struct SharedList {
    unsigned count = 1;  // N
    uint64_t length = 0; // its entries
    std::string digest;  // 16 hex digits of FNV-1a over the sorted names
    bool operator==(const SharedList &) const = default;
};

// The list of items, sorted as TakeShare sorts them; the ledger itself, if
// the walk found it, is not counted.
SharedList ListOfShares(const std::vector<BatchItem> &items,
                        const Shard &shard,
                        const std::filesystem::path &outDir);

// Writes the ledger into outDir when there is none, else compares: empty
// when the share may run, else the reason it may not.
std::string SettleShareLedger(const std::filesystem::path &outDir, const SharedList &list);

} // namespace pfs::convert

#endif
