// Placeholder until this body reader lands: a read delivers nothing.
#include "readers/body_readers.h"

void ReadWriteBody(FilterState * /*state*/, InputBuffer * /*input*/) {}

void NextWordFits(InputBuffer * /*input*/, int16_t /*column*/, bool * /*fits*/,
                  FilterState * /*state*/)
{
}
