// Placeholder until the Write-family header reader lands.
#include "open/write_header.h"

void ReadWriteHeader(FilterState * /*state*/) {}
void MergeTabStops(FilterState * /*state*/, int16_t, int16_t, const int16_t *, const int16_t *) {}
