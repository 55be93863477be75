/*
 * Drains hfPending through HeaderFooterStep before any body text, so delivery cut short by a stop
 * resumes at the next read.
 */
#include "readers/read_start.h"

#include "callbacks.h"
#include "readers/attributes.h"
#include "readers/header_footer.h"

bool StartBodyRead(FilterState *state)
{
    AnnounceAttributes(state);
    while (state->hfPending != 0) {
        EmitIndent(state, 0, 0);
        EmitAlignment(state, VW_ALIGN_LEFT);
        if (HeaderFooterStep(state) == 0) {
            return false;
        }
    }
    // Repeated after the loop because the last header or footer line may have announced right or
    // center alignment.
    EmitIndent(state, 0, 0);
    EmitAlignment(state, VW_ALIGN_LEFT);
    EmitStartValue(state);
    EmitLineSpacing(state, VW_TWIPS_PER_LINE);
    return true;
}
