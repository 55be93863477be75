// The calls that open every read of every body reader.
#ifndef PFSFILTER_READERS_READ_START_H
#define PFSFILTER_READERS_READ_START_H

#include "state/filter_state.h"

// The attributes in force, whatever header and footer lines are pending
// (each step preceded by no indentation and left alignment), then no
// indentation, left alignment, the start value and single spacing. False
// when the host asked to stop in the header/footer phase: the read ends.
[[nodiscard]] bool StartBodyRead(FilterState *state);

#endif
