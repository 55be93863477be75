// Which member of the PFS family a document holds, by its own signatures.
#ifndef PFSFILTER_OPEN_IDENTIFY_H
#define PFSFILTER_OPEN_IDENTIFY_H

#include "state/filter_state.h"

#include <cstdint>

// Sets the variant and fcVersion of the state from the document that
// state->input reads. Returns 0 when the document was recognised (the input
// then stands at offset 0) and 1 when it was not (variant stays 0).
[[nodiscard]] uint16_t IdentifyDocument(FilterState *state);

#endif
