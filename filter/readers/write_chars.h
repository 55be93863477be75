// How the bodies of PFS: Write (variants 1 and 2) and IBM Writing Assistant
// (variant 3) store their characters. A character with attributes takes two
// bytes: a lead byte and a byte of attribute flags. Writing Assistant packs
// part of the character into the second byte as well, and stores some codes
// of the PC character set at other values than the display shows, which the
// translation moves back.
#ifndef PFSFILTER_READERS_WRITE_CHARS_H
#define PFSFILTER_READERS_WRITE_CHARS_H

#include "state/filter_state.h"

#include <cstdint>

struct WriteChar {
    uint8_t ch;
    uint8_t attr; // attribute flags
};

// Whether a body byte leads a two-byte character.
inline bool IsWriteLeadByte(uint16_t b, bool writingAssistant)
{
    return writingAssistant ? b >= 0xC0 : b >= 0x80;
}

// PFS: Write: the character is the lead byte without its top bit, the second
// byte's five low bits are the attribute flags.
inline WriteChar DecodeWritePair(uint8_t lead, uint8_t second)
{
    return {uint8_t(lead & 0x7F), uint8_t(second & kAttrMask)};
}

// Writing Assistant: bits 4 and 5 of the second byte say which part of the
// lead byte is the character; its four low bits are the attribute flags.
inline WriteChar DecodeIbmPair(uint8_t lead, uint8_t second)
{
    uint8_t attr = uint8_t(second & 0x0F);
    switch (second & 0x30) {
    case 0x10:
        return {uint8_t(lead & 0x7F), attr};
    case 0x20:
        return {uint8_t(lead & 0xBF), attr};
    default:
        return {lead == 0xE0 ? uint8_t(0xE0) : uint8_t(lead & 0x3F), attr};
    }
}

// Writing Assistant's character translation, applied to every character
// after decoding: each range moves as a block, modulo 256. Kept as a table
// of 256 entries, a lookup per character instead of a chain of range tests
// on the hot path.
struct IbmTranslation {
    uint8_t to[256];
};

constexpr IbmTranslation MakeIbmTranslation()
{
    struct Range {
        uint8_t first, last, add;
    };
    constexpr Range kRanges[] = {
        {0x0F, 0x11, 0xD5}, {0x12, 0x15, 0xD9}, {0x16, 0x19, 0xDA},
        {0x1A, 0x1E, 0xDC}, {0x1F, 0x1F, 0xDF}, {0xB0, 0xB1, 0x03},
        {0xB2, 0xB8, 0x0D}, {0xB9, 0xBB, 0x20}, {0xBC, 0xBF, 0x24},
    };
    IbmTranslation t{};
    for (int c = 0; c < 256; ++c) {
        t.to[c] = uint8_t(c);
    }
    for (const Range &r : kRanges) {
        for (int c = r.first; c <= r.last; ++c) {
            t.to[c] = uint8_t(c + r.add);
        }
    }
    return t;
}

inline constexpr IbmTranslation kIbmTranslation = MakeIbmTranslation();

inline uint8_t TranslateIbmChar(uint8_t ch)
{
    return kIbmTranslation.to[ch];
}

#endif
