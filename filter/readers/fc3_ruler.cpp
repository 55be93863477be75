// Ruler lines of First Choice 3.0 bodies: a new left and right margin and a
// new tab table, in force from the next line on and for every later read.
#include "open/tab_stops.h"
#include "readers/body_readers.h"
#include "readers/fc3_line_kind.h"

namespace {

constexpr int kSkippedBytes = 3;
constexpr uint16_t kRulerTab = 'T';
constexpr uint16_t kRulerLeftMargin = '[';
constexpr uint16_t kRulerRightMargin = ']';

// These take the byte after them along: the two stand for one column.
bool TakesNextByte(uint16_t b)
{
    return b == 0xC2 || b == 0xC5;
}

} // namespace

void ReadFc3Ruler(InputBuffer *input, FilterState *state)
{
    for (int i = 0; i < kSkippedBytes; ++i) {
        (void)InputGetByte(input);
    }
    state->tabCount = 0;
    for (int i = 0; i < kTabTableSize; ++i) {
        state->tabPos[i] = kTabEnd;
        state->tabKind[i] = kTabKindLeft;
    }

    // The ruler column counts in 8 bits: columns past 255 wrap to 0.
    uint8_t column = 0;
    for (;;) {
        uint16_t b = InputGetByte(input);
        if (state->tabCount >= kTabTableSize) {
            break; // the table is full: the rest of the line is not read
        }
        if (b == kFc3LineEnd || b == kEndOfData) {
            break;
        }
        if (TakesNextByte(b)) {
            (void)InputGetByte(input);
        }
        if (b == kRulerTab) {
            state->tabPos[state->tabCount] = int16_t(column);
            state->tabKind[state->tabCount] = kTabKindLeft;
            state->tabCount = int16_t(state->tabCount + 1);
        } else if (b == kRulerLeftMargin) {
            state->leftMargin = int16_t(column);
        } else if (b == kRulerRightMargin) {
            state->rightMargin = int16_t(column);
        }
        column = uint8_t(column + 1);
    }
    EmitTabStops(state);
}
