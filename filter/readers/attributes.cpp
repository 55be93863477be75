// Placeholder until the attribute announcement lands.
#include "readers/attributes.h"

void AnnounceAttributes(FilterState * /*state*/) {}
void ChangeAttributes(FilterState * /*state*/, uint8_t /*newFlags*/) {}
