// A batch given as a list of files (pfsconv --files-from), and the shares
// of a batch for job arrays (--shard K/N). The outputs of a list keep their
// inputs' places relative to the longest common folder of the whole sorted
// list, taken before sharing it out, so that every share of one list lays
// its outputs out alike and files of one name in different folders do not
// collide.
#ifndef PFS_CONVERT_FILE_LIST_H
#define PFS_CONVERT_FILE_LIST_H

#include "convert/batch_plan.h"

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pfs::convert {

// The paths of a list: one a line (a trailing "\r" dropped), or each ended
// by NUL; empty entries are skipped.
std::vector<std::filesystem::path> ReadFileList(std::istream &in, bool nulSeparated);

// "K/N" with 1 <= K <= N; otherwise none.
std::optional<Shard> ParseShard(std::string_view text);

// The longest folder that holds each of files (absolute, lexically normal).
std::filesystem::path CommonFolder(const std::vector<std::filesystem::path> &files);

// The items of a list, sorted by their path bytes, one item per path (a
// path listed twice is converted once). A listed folder, a path that does
// not exist and a file that is not regular fail with their reason.
// options.shard takes a share of the sorted list; options.recursive is not
// used.
std::vector<BatchItem> PlanFileList(std::vector<std::filesystem::path> files,
                                    const PlanOptions &options);

} // namespace pfs::convert

#endif
