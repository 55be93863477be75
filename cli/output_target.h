// Where the outputs go and in which type, by the conventions of pandoc and
// file(1): without -t the type follows -o's extension; -o names a folder
// when it ends in '/', is a folder that exists, or -r is given; otherwise it
// names one file ("-": standard output).
#ifndef PFS_CLI_OUTPUT_TARGET_H
#define PFS_CLI_OUTPUT_TARGET_H

#include "cli/options.h"

#include <optional>
#include <string>
#include <string_view>

namespace pfs::cli {

// The output type that a file name's extension names (".HTM" is html), or
// null for a name without an extension or one that names no type.
const char *OutputTypeOfName(std::string_view name);

// Settles options.type and options.outputIsFolder. Returns the usage error
// when the options contradict each other.
std::optional<std::string> ResolveOutput(CommandLine &options);

} // namespace pfs::cli

#endif
