// Placeholder until this body reader lands: a read delivers nothing.
#include "readers/body_readers.h"

void ReadFc2Body(FilterState * /*state*/, InputBuffer * /*input*/) {}

void FcNextWordFits(InputBuffer * /*input*/, int16_t /*column*/, bool * /*fits*/,
                    FilterState * /*state*/)
{
}
