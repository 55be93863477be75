// What the world outside calls each format of the family: its PRONOM
// identifier, where the registry has one, and a MIME type. No MIME type is
// registered for any of them, so ours are of the application/x- form.
#ifndef PFS_CLI_FORMAT_REGISTRY_H
#define PFS_CLI_FORMAT_REGISTRY_H

#include <optional>
#include <string_view>

namespace pfs::cli {

struct ExternalFormat {
    std::optional<std::string_view> pronom; // e.g. "fmt/1283"
    std::string_view mime;                  // e.g. "application/x-pfs-first-choice"
};

// For the format ids 1012 to 1017 and 1058; nothing for any other id.
std::optional<ExternalFormat> ExternalFormatOf(int formatId);

} // namespace pfs::cli

#endif
