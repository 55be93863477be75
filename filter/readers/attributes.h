// Character attributes: the flags in force and their announcement to the
// host as changes of state.
#ifndef PFSFILTER_READERS_ATTRIBUTES_H
#define PFSFILTER_READERS_ATTRIBUTES_H

#include "state/filter_state.h"

#include <cstdint>

// Announces all five flags of charAttr, on or off (start of every read).
void AnnounceAttributes(FilterState *state);

// Announces the flags in which newFlags differs from charAttr and makes
// them current; the slow path of ChangeAttributes.
void ApplyAttributeChanges(FilterState *state, uint8_t newFlags);

// Makes newFlags current, announcing only the flags that change. Called for
// every character a body reader decodes, so the common case of no change
// stays inline: one comparison.
inline void ChangeAttributes(FilterState *state, uint8_t newFlags)
{
    if (((state->charAttr ^ newFlags) & kAttrMask) != 0) {
        ApplyAttributeChanges(state, newFlags);
    }
}

#endif
