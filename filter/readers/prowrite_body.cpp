// Placeholder until this body reader lands: a read delivers nothing.
#include "readers/body_readers.h"

void ReadProWriteBody(FilterState * /*state*/, InputBuffer * /*input*/) {}
