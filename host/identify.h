// The host's own identification of a PFS document, made before it opens one:
// the filter takes the format id from the host and reports only whether it
// accepts the document, so the host looks at the family's signatures itself
// to pick the id to pass and the name to show. The rules are the filter's,
// from the family's table (family/format_family.h).
#ifndef PFS_HOST_IDENTIFY_H
#define PFS_HOST_IDENTIFY_H

#include "family/format_family.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pfs::host {

class Stream;

struct Format {
    int id = 0;            // 1012..1017, 1058
    std::string_view name; // "PFS: WRITE A", ...
    bool operator==(const Format &) const = default;
};

// Bytes from the start of a document that identification looks at.
inline constexpr uint32_t kIdentifyBytes = family::kIdentifyBytes;

// Identifies a document by its first bytes (fewer than kIdentifyBytes when
// the document is shorter: missing bytes match nothing).
std::optional<Format> Identify(std::span<const uint8_t> head);
// Reads the first bytes of the stream and identifies them; the stream's
// position is left as it was.
std::optional<Format> Identify(Stream &stream);

// The name of a format id of the family, or empty for another id.
std::string_view FormatName(int id);

} // namespace pfs::host

#endif
