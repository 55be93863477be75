// The 1024-byte header of the Write family (variants 1 to 5).
#ifndef PFSFILTER_OPEN_WRITE_HEADER_H
#define PFSFILTER_OPEN_WRITE_HEADER_H

#include "state/filter_state.h"

#include <cstdint>

// Takes margins, tab stops, header and footer lengths, alignments and
// attributes from the header into the state. Emits nothing, cannot fail.
void ReadWriteHeader(FilterState *state);

// Merges the two ascending lists of ordinary and decimal stops into the tab
// table of the state; keeps at most 77 stops.
void MergeTabStops(FilterState *state,
                   int16_t ordinaryCount,
                   int16_t decimalCount,
                   const int16_t *ordinary,
                   const int16_t *decimal);

#endif
