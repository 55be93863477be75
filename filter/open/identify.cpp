// Placeholder until identification lands: nothing is recognised.
#include "open/identify.h"

uint16_t IdentifyDocument(FilterState * /*state*/)
{
    return 1;
}
