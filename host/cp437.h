// Code page 437, the default of the code-page tables (code_page.h), and the
// UTF-8 form in which the tables keep their characters.
#ifndef PFS_HOST_CP437_H
#define PFS_HOST_CP437_H

#include <array>
#include <cstdint>

namespace pfs::host {

// The character the filter passed (0 to 255) as Unicode: 0 is a space, 9 a
// tab, the other control codes 1 to 31 and 127 the screen glyphs U+263A to
// U+2302, 128 to 255 the code page's letters, signs and box drawing. Any
// other value (the filter passes none) is U+FFFD.
char32_t Cp437ToUnicode(uint16_t ch);

// A character of a code page, already as UTF-8: the per-character path of the
// event collector takes it with one load and one 4-byte copy.
// Eight bytes an entry, so that the lookup is one scaled load.
struct alignas(8) Cp437Utf8 {
    char bytes[4]; // the encoding, zero-padded
    uint8_t length;
};
extern const std::array<Cp437Utf8, 256> kCp437Utf8;

} // namespace pfs::host

#endif
