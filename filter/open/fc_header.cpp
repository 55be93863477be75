// Placeholder until the First Choice header reader lands.
#include "open/fc_header.h"

void ReadFcHeader(FilterState * /*state*/) {}
