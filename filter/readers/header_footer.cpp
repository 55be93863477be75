// Placeholder until header and footer delivery lands.
#include "readers/header_footer.h"

uint16_t HeaderFooterStep(FilterState *state)
{
    state->hfPending = 0;
    return 1;
}
void CloseHeaderFooter(FilterState * /*state*/) {}
