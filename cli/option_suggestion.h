// The nearest known option to a mistyped one, for "did you mean ...?".
#ifndef PFS_CLI_OPTION_SUGGESTION_H
#define PFS_CLI_OPTION_SUGGESTION_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pfs::cli {

// The known option (as "--force" or "-t") closest to given by edit
// distance, when it is near enough to be a typing slip: at most a third of
// its length (at least 1, at most 3) away, or given is a prefix of it
// (--skip for --skip-existing). Only "--" options are offered for "--" input.
std::optional<std::string> NearestOption(std::string_view given,
                                         const std::vector<std::string> &known);

} // namespace pfs::cli

#endif
