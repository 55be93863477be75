// The announcement of the tab table, at every read and after every First
// Choice 3.0 ruler line.
#ifndef PFSFILTER_OPEN_TAB_STOPS_H
#define PFSFILTER_OPEN_TAB_STOPS_H

#include "state/filter_state.h"

// Property 21, up to 30 tab-stop records, property 23.
void EmitTabStops(FilterState *state);

#endif
