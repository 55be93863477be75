// The 512-byte header of First Choice documents: margins, the header and
// footer line lengths, their alignment and attribute letters, the tab map.
#include "open/fc_header.h"

#include "input/input_buffer.h"

namespace {

constexpr uint32_t kLengthAt[4] = {28, 110, 192, 274};
constexpr uint16_t kLineFlag[4] = {kHfHeader1, kHfHeader2, kHfFooter1, kHfFooter2};
constexpr uint32_t kAlignAt = 356;
constexpr int kVersionIndex = 18 - 9; // within the twelve bytes read from 9
constexpr int kBitMapBytes = 31;      // columns 0 to 247
constexpr int kByteMapBytes = 99;     // columns 0 to 98
// One entry of the 100 must stay free for the end marker.
constexpr int kMaxFcStops = kTabTableSize - 1;

// Only the capital letters count, tested on the byte as stored.
uint8_t AlignCode(uint16_t letter)
{
    if (letter == 'C') {
        return kHfAlignCenter;
    }
    return letter == 'R' ? kHfAlignRight : kHfAlignLeft;
}

uint8_t AttrFlag(uint16_t letter)
{
    if (letter == 'U') {
        return kAttrUnderline;
    }
    return letter == 'B' ? kAttrBold : 0;
}

void AddStop(FilterState *state, int column)
{
    // Marked columns past the room of the table are passed over.
    if (state->tabCount < kMaxFcStops) {
        state->tabPos[state->tabCount] = int16_t(column);
        state->tabKind[state->tabCount] = kTabKindLeft;
        ++state->tabCount;
    }
}

// Bit b of byte k marks column 8k + b. A byte beyond the end of the data has
// every bit set.
void ReadBitMap(FilterState *state)
{
    for (int k = 0; k < kBitMapBytes; ++k) {
        uint16_t bits = InputGetByte(state->input);
        for (int b = 0; b < 8; ++b) {
            if (bits & (1u << b)) {
                AddStop(state, 8 * k + b);
            }
        }
    }
}

// Byte i marks column i by its bit 0x01.
void ReadByteMap(FilterState *state)
{
    for (int i = 0; i < kByteMapBytes; ++i) {
        if (InputGetByte(state->input) & 0x01) {
            AddStop(state, i);
        }
    }
}

} // namespace

void ReadFcHeader(FilterState *state)
{
    InputBuffer *input = state->input;

    // Offsets 0 to 20 in sequence: identification left the input at 0.
    state->leftMargin = int16_t(InputGetWord(input) - 1);
    state->rightMargin = int16_t(InputGetWord(input) - 1);
    for (int i = 0; i < 5; ++i) {
        (void)InputGetByte(input);
    }
    uint16_t versionChar = 0;
    for (int i = 0; i < 12; ++i) {
        uint16_t byte = InputGetByte(input);
        if (i == kVersionIndex) {
            versionChar = byte;
        }
    }

    for (int i = 0; i < 4; ++i) {
        (void)InputSeek(input, kLengthAt[i]);
        // A length beyond the end of the data reads as -1: nothing pending.
        state->hfLen[i] = int16_t(InputGetByte(input));
        if (state->hfLen[i] > 0) {
            state->hfPending |= kLineFlag[i];
        }
    }

    // The letter fields cross: alignment header first, attributes footer first.
    (void)InputSeek(input, kAlignAt);
    state->headerAlign = AlignCode(InputGetByte(input));
    state->footerAlign = AlignCode(InputGetByte(input));
    (void)InputGetByte(input); // 358
    state->footerAttr = AttrFlag(InputGetByte(input));
    state->footerAttr |= AttrFlag(InputGetByte(input));
    (void)InputGetByte(input); // 361
    (void)InputGetByte(input); // 362
    state->headerAttr = AttrFlag(InputGetByte(input));
    state->headerAttr |= AttrFlag(InputGetByte(input));
    (void)InputGetByte(input); // 365

    // Version '2' and '3' documents keep the tab map as bits; any other
    // version character means the older form of one byte per column.
    state->tabCount = 0;
    if (state->fcVersion == 2 && versionChar != '2') {
        ReadByteMap(state);
    } else {
        ReadBitMap(state);
    }
    state->tabPos[state->tabCount] = kTabEnd;
}
