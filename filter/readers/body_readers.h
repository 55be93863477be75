// The body readers, one per encoding of the family's bodies. Each takes one
// read of the document: it runs until the host's break callback asks to stop
// at a paragraph end, or to the end of the document.
#ifndef PFSFILTER_READERS_BODY_READERS_H
#define PFSFILTER_READERS_BODY_READERS_H

#include "input/input_buffer.h"
#include "state/filter_state.h"

#include <cstdint>

// PFS: Write A and B, IBM Writing Assistant (variants 1 to 3).
void ReadWriteBody(FilterState *state, InputBuffer *input);
void NextWordFits(InputBuffer *input, int16_t column, bool *fits, FilterState *state);

// Professional Write 1 and 2 (variants 4 and 5).
void ReadProWriteBody(FilterState *state, InputBuffer *input);

// First Choice 2.0.
void ReadFc2Body(FilterState *state, InputBuffer *input);
void FcNextWordFits(InputBuffer *input, int16_t column, bool *fits, FilterState *state);

// First Choice 3.0.
void ReadFc3Body(FilterState *state, InputBuffer *input);
void ReadFc3Ruler(InputBuffer *input, FilterState *state);

#endif
