// Commands written between asterisks in the body text.
#ifndef PFSFILTER_READERS_EMBEDDED_COMMAND_H
#define PFSFILTER_READERS_EMBEDDED_COMMAND_H

#include "input/input_buffer.h"
#include "state/filter_state.h"

#include <cstdint>

inline constexpr int kKeywordBufferSize = 10;

// Called right after a '*' was read. Returns 1 when a command was recognised
// and passed through as characters (column advanced by each), 0 when not
// (nothing emitted, the input back after the '*').
[[nodiscard]] uint16_t ReadEmbeddedCommand(InputBuffer *input, FilterState *state, int16_t *column);

// Reads one word into word and returns its keyword number 1 to 18, or 0.
[[nodiscard]] uint16_t ReadKeyword(InputBuffer *input, uint8_t word[kKeywordBufferSize]);

#endif
