// The bytes that give a First Choice 3.0 body its structure: the kinds of
// line that the first header byte marks, and the header bits.
#ifndef PFSFILTER_READERS_FC3_LINE_KIND_H
#define PFSFILTER_READERS_FC3_LINE_KIND_H

#include <cstdint>

inline constexpr uint16_t kFc3LineEnd = 0x0D;
inline constexpr uint16_t kFc3DocumentEnd = 0x0E;
inline constexpr uint16_t kFc3HeaderGoesOn = 0x40; // one more header byte follows
inline constexpr uint16_t kFc3ParagraphEnd = 0x01; // in the second of two header bytes

// Bit 0x10 clear and bits 0x04 and 0x08 set.
inline bool IsFc3RulerLine(uint16_t first)
{
    return (first & 0x1C) == 0x0C;
}

// Bit 0x10 clear, bit 0x08 set, bit 0x04 clear.
inline bool IsFc3PageBreakLine(uint16_t first)
{
    return (first & 0x1C) == 0x08;
}

#endif
