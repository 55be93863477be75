// The characters of First Choice bodies, 2.0 and 3.0 alike: a byte below
// 0x80 is a character without attributes; a lead byte 0x80-0xFF is followed
// by an attribute byte A and, when A has bit 0x40, a second attribute byte B.
#ifndef PFSFILTER_READERS_FC_CHARACTER_H
#define PFSFILTER_READERS_FC_CHARACTER_H

#include "input/input_buffer.h"
#include "state/filter_state.h"

#include <cstdint>

inline constexpr uint16_t kFcLeadMin = 0x80;
inline constexpr uint16_t kFcAttrSecondByte = 0x40; // A: a second attribute byte follows
inline constexpr uint16_t kFcAttrHighChar = 0x08;   // A: the lead byte is the character itself
inline constexpr uint16_t kFcTextSpaceChar = 0xFF;  // shown as a space, counted as text

struct FcCharacter {
    uint16_t code; // 0 to 255
    uint8_t flags; // attribute flags
};

// The character that a lead byte stands for: its top bit cleared unless A
// says the lead byte is the character.
inline uint16_t FcLeadCharacter(uint16_t lead, uint16_t attr)
{
    return (attr & kFcAttrHighChar) != 0 ? lead : uint16_t(lead & 0x7F);
}

// Attribute flags 0x01, 0x02 and 0x04 come from A as they stand; 0x08 and
// 0x10 from bits 0x04 and 0x02 of B.
inline uint8_t FcAttributeFlags(uint16_t attr, uint16_t second)
{
    uint8_t flags = uint8_t(attr & (kAttrUnderline | kAttrBold | kAttr04));
    if ((second & 0x04) != 0) {
        flags |= kAttr08;
    }
    if ((second & 0x02) != 0) {
        flags |= kAttr10;
    }
    return flags;
}

// Decodes the character whose first byte (not a line-end or end byte, not
// the end of the data) has just been read, reading its attribute bytes.
// False when the data ended where an attribute byte was due: there is no
// character then.
[[nodiscard]] inline bool FcReadCharacter(InputBuffer *input, uint16_t first, FcCharacter *out)
{
    if (first < kFcLeadMin) {
        out->code = first;
        out->flags = 0;
        return true;
    }
    uint16_t attr = InputGetByte(input);
    if (attr == kEndOfData) {
        return false;
    }
    uint16_t second = 0;
    if ((attr & kFcAttrSecondByte) != 0) {
        second = InputGetByte(input);
        if (second == kEndOfData) {
            return false;
        }
    }
    out->code = FcLeadCharacter(first, attr);
    out->flags = FcAttributeFlags(attr, second);
    return true;
}

#endif
