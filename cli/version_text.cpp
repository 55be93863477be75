/*
 * Gives the program's version strings and prints the version text. PrintVersion loads the module
 * to learn its path and build stamp, so it fails when the module does not load.
 */
#include "cli/version_text.h"

#include "cli/exit_codes.h"
#include "family/format_family.h"
#include "host/module.h"

#include <iostream>

#ifndef PFS_VERSION
// Stands in when the build defines no version.
#    define PFS_VERSION "unknown"
#endif
#ifndef PFS_BUILD_RFC3339
#    define PFS_BUILD_RFC3339 ""
#endif

namespace pfs::cli {

std::string ProgramVersion()
{
    return std::string("pfsconv ") + PFS_VERSION;
}

std::string ProgramVersionNumber()
{
    return PFS_VERSION;
}

std::string ProgramBuildTime()
{
    return PFS_BUILD_RFC3339;
}

int PrintVersion(std::ostream &out, const std::optional<std::string> &module)
{
    out << ProgramVersion() << '\n';
    host::Module loaded;
    // A named module is loaded from that path; without one, Load is called with no path.
    const host::Result result =
        module ? loaded.Load(std::filesystem::path(*module)) : loaded.Load();
    if (!result) {
        // The version line is already in out; flushing it first keeps it ahead of the error when
        // both streams reach one terminal.
        out.flush();
        std::cerr << "pfsconv: " << result.Message() << '\n';
        return kExitFileFailed;
    }
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(loaded.Path(), ec);
    // If no absolute path can be made, the path is shown as loaded.
    out << "module: " << (ec ? loaded.Path() : path).string() << '\n';
    out << "module built: " << loaded.BuildStamp() << '\n';
    out << "formats:\n";
    for (const family::Format &f : family::kFormats) {
        out << "  " << f.id << "  " << f.name << '\n';
    }
    out.flush();
    return kExitOk;
}

} // namespace pfs::cli
