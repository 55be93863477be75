// Delivery of the running header and footer lines as sub-documents.
#ifndef PFSFILTER_READERS_HEADER_FOOTER_H
#define PFSFILTER_READERS_HEADER_FOOTER_H

#include "state/filter_state.h"

#include <cstdint>

// Delivers the next pending line, or closes a sub-document left open at a
// stop. Returns 1 to go on, 0 when the host asked to stop (end the read).
[[nodiscard]] uint16_t HeaderFooterStep(FilterState *state);

// Ends the open sub-document: its attributes off, then callback 50.
void CloseHeaderFooter(FilterState *state);

#endif
