// The document formats that the filter serves: their ids, as the host knows
// them, and their names, in the order that VwGetInfo lists the ids.
#ifndef PFSFILTER_FORMAT_TABLE_H
#define PFSFILTER_FORMAT_TABLE_H

#include "pfsfilter.h"

#include <cstdint>

struct FormatEntry {
    uint16_t id;
    const char *name; // at most 32 characters
};

inline constexpr int kFormatNameMax = 32;

extern const FormatEntry kFormatTable[VW_FORMAT_COUNT];

// The name that the host's file information gets for a format id: the entry
// with that id among 1012 to 1017, otherwise the last entry.
[[nodiscard]] const char *FormatNameOf(int16_t formatId);

#endif
