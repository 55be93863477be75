// Opening a document and dispatching every read to the body reader of its
// variant.
#ifndef PFSFILTER_OPEN_STREAM_OPEN_H
#define PFSFILTER_OPEN_STREAM_OPEN_H

#include "pfsfilter.h"
#include "state/filter_state.h"

#include <cstdint>

// Clears the state, fills info (when not null), identifies the document,
// reads its header and leaves the input at the first byte of the body.
// Returns 0, or -1 when the document is not one of the family.
[[nodiscard]] int16_t
OpenDocument(FilterState *state, InputBuffer *input, int16_t formatId, FileInfo *info);

// One read: announces the tab stops and hands over to the body reader.
void ReadDocument(FilterState *state, InputBuffer *input);

#endif
