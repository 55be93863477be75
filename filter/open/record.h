// The records introduced by byte 7: where a Write-family body starts and
// inside Professional Write bodies.
#ifndef PFSFILTER_OPEN_RECORD_H
#define PFSFILTER_OPEN_RECORD_H

#include "state/filter_state.h"

// Reads the rest of a record whose byte 7 has just been read; a margins
// record sets leftMargin and rightMargin.
void ReadRecord(FilterState *state);

#endif
