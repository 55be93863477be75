// The 1024-byte header of the Write family: margins, 78 tab slots, the
// header and footer line lengths, their alignment and, for Professional
// Write, their attributes.
#include "open/write_header.h"

#include "input/input_buffer.h"

namespace {

constexpr int kTabSlots = 78;
constexpr int kMaxWriteStops = kTabSlots - 1;
constexpr uint8_t kSlotOrdinary = 0x0F;
constexpr uint8_t kSlotDecimal = 0x10;

constexpr uint32_t kMarginsAt = 10;
constexpr uint32_t kLengthAt[4] = {328, 402, 484, 558};
constexpr uint16_t kLineFlag[4] = {kHfHeader1, kHfHeader2, kHfFooter1, kHfFooter2};
constexpr uint32_t kAlignAt = 822;
constexpr uint32_t kAttrAt = 828;

// Professional Write 2 keeps no margins in its header: the program always
// used columns 10 and 70.
constexpr int16_t kProWrite2Left = 9;
constexpr int16_t kProWrite2Right = 69;

enum SlotKind : uint8_t { kSlotNone, kSlotIsOrdinary, kSlotIsDecimal };

// Ascending by signed position; equal positions keep their slot order. An
// insertion sort: the lists hold at most 78 stops and need no memory.
void SortStops(int16_t *stops, int count)
{
    for (int i = 1; i < count; ++i) {
        int16_t value = stops[i];
        int j = i;
        while (j > 0 && stops[j - 1] > value) {
            stops[j] = stops[j - 1];
            --j;
        }
        stops[j] = value;
    }
}

// Only the low byte of the alignment word counts.
uint8_t AlignCode(uint16_t word)
{
    switch (word & 0xFF) {
    case 0:
        return kHfAlignCenter;
    case 2:
        return kHfAlignRight;
    default:
        return kHfAlignLeft;
    }
}

void ReadTabSlots(FilterState *state)
{
    InputBuffer *input = state->input;
    (void)InputGetWord(input); // the word at 14 is not used

    SlotKind kinds[kTabSlots];
    for (SlotKind &kind : kinds) {
        uint16_t pair = InputGetWord(input); // kind byte, then a byte not used
        uint8_t kindByte = uint8_t(pair & 0xFF);
        kind = kindByte == kSlotOrdinary  ? kSlotIsOrdinary
               : kindByte == kSlotDecimal ? kSlotIsDecimal
                                          : kSlotNone;
    }

    int16_t ordinary[kTabSlots];
    int16_t decimal[kTabSlots];
    int16_t ordinaryCount = 0;
    int16_t decimalCount = 0;
    for (SlotKind kind : kinds) {
        int16_t position = int16_t(InputGetWord(input));
        if (kind == kSlotIsOrdinary) {
            ordinary[ordinaryCount++] = position;
        } else if (kind == kSlotIsDecimal) {
            decimal[decimalCount++] = position;
        }
    }
    SortStops(ordinary, ordinaryCount);
    SortStops(decimal, decimalCount);
    MergeTabStops(state, ordinaryCount, decimalCount, ordinary, decimal);
}

void ReadLineLengths(FilterState *state)
{
    for (int i = 0; i < 4; ++i) {
        (void)InputSeek(state->input, kLengthAt[i]);
        // A length beyond the end of the data reads as -1: nothing pending.
        state->hfLen[i] = int16_t(InputGetByte(state->input));
        if (state->hfLen[i] > 0) {
            state->hfPending |= kLineFlag[i];
        }
    }
}

} // namespace

void ReadWriteHeader(FilterState *state)
{
    InputBuffer *input = state->input;
    const uint8_t variant = state->variant;

    if (variant == kVariantProWrite2) {
        state->leftMargin = kProWrite2Left;
        state->rightMargin = kProWrite2Right;
        // No tab slots are read, but the empty table still gets its end
        // marker, as every other tab table does.
        state->tabPos[0] = kTabEnd;
    } else {
        (void)InputSeek(input, kMarginsAt);
        state->leftMargin = int16_t(InputGetWord(input) - 1);
        state->rightMargin = int16_t(InputGetWord(input) - 1);
        ReadTabSlots(state);
    }

    ReadLineLengths(state);

    // PFS: Write A always centres its header and footer lines.
    if (variant == kVariantWriteA) {
        return;
    }
    (void)InputSeek(input, kAlignAt);
    state->headerAlign = AlignCode(InputGetWord(input));
    state->footerAlign = AlignCode(InputGetWord(input));

    if (variant == kVariantProWrite1 || variant == kVariantProWrite2) {
        (void)InputSeek(input, kAttrAt);
        state->headerAttr = uint8_t(InputGetByte(input));
        (void)InputGetByte(input); // 829 is not used
        state->footerAttr = uint8_t(InputGetByte(input));
    }
}

void MergeTabStops(FilterState *state,
                   int16_t ordinaryCount,
                   int16_t decimalCount,
                   const int16_t *ordinary,
                   const int16_t *decimal)
{
    int count = 0;
    int o = 0;
    int d = 0;
    auto put = [&](int16_t position, uint8_t kind) {
        state->tabPos[count] = position;
        state->tabKind[count] = kind;
        ++count;
    };
    // At equal columns the decimal stop goes first; both stay.
    while (o < ordinaryCount && d < decimalCount && count < kTabSlots) {
        if (ordinary[o] < decimal[d]) {
            put(ordinary[o++], kTabKindLeft);
        } else {
            put(decimal[d++], kTabKindDecimal);
        }
    }
    while (o < ordinaryCount && count < kTabSlots) {
        put(ordinary[o++], kTabKindLeft);
    }
    while (d < decimalCount && count < kTabSlots) {
        put(decimal[d++], kTabKindDecimal);
    }
    // A header with every slot in use loses the stop that comes last.
    if (count > kMaxWriteStops) {
        count = kMaxWriteStops;
    }
    state->tabPos[count] = kTabEnd;
    state->tabCount = int16_t(count);
}
