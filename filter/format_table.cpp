/*
 * Gives the name reported for a format id and checks at compile time what that answer relies on:
 * each name fits the host's record, and the fallback id has an entry.
 */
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
    return true;
}

// FormatOrFallback dereferences the fallback's entry without a null test, so the table must hold
// it.
constexpr bool HasFallback()
{
    for (const pfs::family::Format &format : pfs::family::kFormats) {
        if (format.id == pfs::family::kFallbackId) {
            return true;
        }
    }
    return false;
}
static_assert(NamesFit(), "the host's record holds names of at most 32 characters");
static_assert(HasFallback(), "the fallback id is one of the family");

} // namespace

const char *FormatNameOf(int16_t formatId)
{
    return pfs::family::FormatOrFallback(formatId).name;
}
