#include "cli/format_registry.h"

namespace pfs::cli {

std::optional<ExternalFormat> ExternalFormatOf(int formatId)
{
    switch (formatId) {
    case 1012: // PFS: WRITE A
    case 1013: // PFS: WRITE B
        return ExternalFormat{"fmt/1414", "application/x-pfs-write"};
    case 1014: // Professional Write 1
    case 1015: // Professional Write 2
        return ExternalFormat{"x-fmt/353", "application/x-pfs-professional-write"};
    case 1016: // IBM Writing Assistant: PRONOM knows none
        return ExternalFormat{std::nullopt, "application/x-ibm-writing-assistant"};
    case 1017: // First Choice 2.0: "First Choice document 1-2"
        return ExternalFormat{"fmt/1282", "application/x-pfs-first-choice"};
    case 1058: // First Choice 3.0
        return ExternalFormat{"fmt/1283", "application/x-pfs-first-choice"};
    default:
        return std::nullopt;
    }
}

} // namespace pfs::cli
