// The document formats that the filter serves, as the family's table
// describes them: the ids VwGetInfo lists and the names VwStreamOpen reports.
#ifndef PFSFILTER_FORMAT_TABLE_H
#define PFSFILTER_FORMAT_TABLE_H

#include "family/format_family.h"
#include "pfsfilter.h"

#include <cstdint>

inline constexpr int kFormatNameMax = 32;

static_assert(pfs::family::kFormatCount == VW_FORMAT_COUNT,
              "VwGetInfo lists every format of the family");

// The name that the host's file information gets for a format id: the
// format's own for an id of the family, otherwise the fallback format's.
[[nodiscard]] const char *FormatNameOf(int16_t formatId);

// The i-th id of the family, in the order VwGetInfo lists them.
[[nodiscard]] inline uint16_t FormatIdAt(int i)
{
    return uint16_t(pfs::family::kFormats[i].id);
}

#endif
