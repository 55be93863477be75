// The one character mapping: every byte the filter can pass has a printable
// Unicode character (a tab aside).
#include "host/cp437.h"

#include <gtest/gtest.h>

namespace pfs::host {
namespace {

TEST(Cp437, ControlCodesBecomeTheScreenGlyphs)
{
    // Besides the glyphs, this pins the exceptions: 0 becomes a space, 9 stays a tab, and 127 has
    // a glyph although it lies apart from the codes below 32.
    struct Case {
        uint16_t byte;
        char32_t expected;
    } cases[] = {
        {0, U' '},       {1, U'\u263A'},  {2, U'\u263B'},  {7, U'\u2022'},
        {9, U'\t'},      {10, U'\u25D9'}, {12, U'\u2640'}, {13, U'\u266A'},
        {20, U'\u00B6'}, {27, U'\u2190'}, {31, U'\u25BC'}, {127, U'\u2302'},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Cp437ToUnicode(c.byte), c.expected) << c.byte;
    }
}

TEST(Cp437, UpperHalfIsTheCodePage)
{
    // Some bytes have look-alikes in Unicode: 0xE1 is the sharp s rather than beta, and 0xE6 the
    // micro sign rather than the Greek mu.
    struct Case {
        uint16_t byte;
        char32_t expected;
    } cases[] = {
        {0x80, U'\u00C7'}, {0x81, U'\u00FC'}, {0x9B, U'\u00A2'}, {0x9E, U'\u20A7'},
        {0xB3, U'\u2502'}, {0xC9, U'\u2554'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'},
        {0xE6, U'\u00B5'}, {0xF8, U'\u00B0'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Cp437ToUnicode(c.byte), c.expected) << c.byte;
    }
}

TEST(Cp437, NoByteMapsToAControlCharacterButTheTab)
{
    for (uint16_t b = 0; b < 256; ++b) {
        char32_t cp = Cp437ToUnicode(b);
        // Both control ranges count, 0 to 0x1F and 0x7F to 0x9F. The no-break space of byte 0xFF,
        // U+00A0, falls just outside.
        bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
        EXPECT_TRUE(!control || (b == 9 && cp == U'\t')) << b;
    }
    // The first value past the table and the largest a uint16_t holds both give the replacement
    // character.
    EXPECT_EQ(Cp437ToUnicode(256), U'\uFFFD');
    EXPECT_EQ(Cp437ToUnicode(0xFFFF), U'\uFFFD');
}

} // namespace
} // namespace pfs::host
