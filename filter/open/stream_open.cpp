// Opening and read dispatch. Until the format readers are in place every
// document is rejected and a read delivers nothing.
#include "open/stream_open.h"

#include <cstring>

int16_t OpenDocument(FilterState *state, InputBuffer *input, int16_t /*formatId*/,
                     FileInfo * /*info*/)
{
    std::memset(state, 0, sizeof *state);
    state->input = input;
    return -1;
}

void ReadDocument(FilterState *state, InputBuffer *input)
{
    state->input = input;
}

void ReadRecord(FilterState * /*state*/) {}

void EmitTabStops(FilterState * /*state*/) {}
