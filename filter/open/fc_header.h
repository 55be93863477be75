// The 512-byte header of First Choice documents (variant 6).
#ifndef PFSFILTER_OPEN_FC_HEADER_H
#define PFSFILTER_OPEN_FC_HEADER_H

#include "state/filter_state.h"

// Takes margins, header and footer lengths, alignment and attribute letters
// and the tab map into the state; the input must stand at offset 0.
void ReadFcHeader(FilterState *state);

#endif
