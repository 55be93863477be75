// `pfsconv --version`: the program's version, the filter module it loads
// (path and build date) and the formats the module reads.
#ifndef PFS_CLI_VERSION_TEXT_H
#define PFS_CLI_VERSION_TEXT_H

#include <optional>
#include <ostream>
#include <string>

namespace pfs::cli {

// "pfsconv 0.1.0".
std::string ProgramVersion();
// "0.1.0".
std::string ProgramVersionNumber();
// The program's build date and time, RFC 3339 in UTC.
std::string ProgramBuildTime();

// Prints the version text; returns 0, or 1 (having said why) when the
// module cannot be loaded.
int PrintVersion(std::ostream &out, const std::optional<std::string> &module);

} // namespace pfs::cli

#endif
