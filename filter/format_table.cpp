#include "format_table.h"

namespace {

constexpr bool NamesFit()
{
    for (const pfs::family::Format &format : pfs::family::kFormats) {
        int n = 0;
        while (format.name[n] != '\0') {
            ++n;
        }
        if (n > kFormatNameMax) {
            return false;
        }
    }
    return pfs::family::FindFormat(pfs::family::kFallbackId) != nullptr;
}
static_assert(NamesFit(), "the host's record holds names of at most 32 characters");

} // namespace

const char *FormatNameOf(int16_t formatId)
{
    return pfs::family::FormatOrFallback(formatId).name;
}
