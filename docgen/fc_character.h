// Characters of First Choice bodies (2.0 and 3.0 store them alike): a plain
// byte below 0x80, or a lead byte followed by an attribute byte and, for the
// attribute flags 0x08 and 0x10, a second attribute byte.
#ifndef PFS_DOCGEN_FC_CHARACTER_H
#define PFS_DOCGEN_FC_CHARACTER_H

#include "docgen/docgen.h"

#include <cstdint>
#include <string_view>

namespace pfs::docgen {

// The attribute flags as the filter names them.
namespace fc_attr {
inline constexpr uint8_t kUnderline = 0x01;
inline constexpr uint8_t kBold = 0x02;
inline constexpr uint8_t k04 = 0x04;
inline constexpr uint8_t k08 = 0x08;
inline constexpr uint8_t k10 = 0x10;
} // namespace fc_attr

// One character in the attributed form, whatever its flags: lead byte,
// attribute byte, and the second attribute byte when flag 0x08 or 0x10 is
// set. A code of 0x80 or more is stored as the lead byte itself, with bit
// 0x08 of the attribute byte; a code below 0x80 as code + 0x80.
Bytes FcAttributed(uint8_t code, uint8_t flags);

// The shortest form of a character: the plain byte when it has no flags
// and is below 0x80, the attributed form otherwise.
Bytes FcCharacter(uint8_t code, uint8_t flags = 0);

// Each character of a text in its shortest form with the same flags.
Bytes FcText(std::string_view text, uint8_t flags = 0);

} // namespace pfs::docgen

#endif
