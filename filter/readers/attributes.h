// Character attributes: the flags in force and their announcement to the
// host as changes of state.
#ifndef PFSFILTER_READERS_ATTRIBUTES_H
#define PFSFILTER_READERS_ATTRIBUTES_H

#include "state/filter_state.h"

#include <cstdint>

// Announces all five flags of charAttr, on or off (start of every read).
void AnnounceAttributes(FilterState *state);

// Makes newFlags current, announcing only the flags that change.
void ChangeAttributes(FilterState *state, uint8_t newFlags);

#endif
