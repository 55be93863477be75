// A record: 7, its length counting the 7 and the length byte, its type,
// then data; type 1 carries the margins as columns counted from 1.
#include "open/record.h"

#include "input/input_buffer.h"

namespace {
constexpr uint16_t kMarginsRecord = 1;
} // namespace

void ReadRecord(FilterState *state)
{
    InputBuffer *input = state->input;
    // The length counts the whole record; a length byte beyond the end of
    // the data reads as -1 and skips nothing.
    int16_t length = int16_t(InputGetByte(input));
    uint16_t type = InputGetByte(input);
    int16_t used = 3;
    if (type == kMarginsRecord) {
        state->leftMargin = int16_t(InputGetByte(input) - 1);
        state->rightMargin = int16_t(InputGetByte(input) - 1);
        used = 5;
    }
    for (int16_t i = used; i < length; ++i) {
        (void)InputGetByte(input);
    }
}
