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
// after decoding: each range moves as a block, modulo 256.
inline uint8_t TranslateIbmChar(uint8_t ch)
{
    if (ch >= 0x0F && ch <= 0x11) {
        return uint8_t(ch + 0xD5);
    }
    if (ch >= 0x12 && ch <= 0x15) {
        return uint8_t(ch + 0xD9);
    }
    if (ch >= 0x16 && ch <= 0x19) {
        return uint8_t(ch + 0xDA);
    }
    if (ch >= 0x1A && ch <= 0x1E) {
        return uint8_t(ch + 0xDC);
    }
    if (ch == 0x1F) {
        return uint8_t(ch + 0xDF);
    }
    if (ch >= 0xB0 && ch <= 0xB1) {
        return uint8_t(ch + 0x03);
    }
    if (ch >= 0xB2 && ch <= 0xB8) {
        return uint8_t(ch + 0x0D);
    }
    if (ch >= 0xB9 && ch <= 0xBB) {
        return uint8_t(ch + 0x20);
    }
    if (ch >= 0xBC && ch <= 0xBF) {
        return uint8_t(ch + 0x24);
    }
    return ch;
}

#endif
