// Placeholder until this body reader lands: a read delivers nothing.
#include "readers/body_readers.h"

void ReadFc3Body(FilterState * /*state*/, InputBuffer * /*input*/) {}

void ReadFc3Ruler(InputBuffer * /*input*/, FilterState * /*state*/) {}
