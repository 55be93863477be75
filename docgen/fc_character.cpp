/*
 * Encodes characters as one plain byte or as a lead byte with attributes; FcText sends each byte
 * through FcCharacter, which turns to FcAttributed when the plain form will not do.
 */
#include "docgen/fc_character.h"

namespace pfs::docgen {

Bytes FcAttributed(uint8_t code, uint8_t flags)
{
    bool high = code >= 0x80;
    // Code 0x41 with flags 0x12 gives C1 42 02: 0x10 moves to the second byte as 0x02, and 0x40
    // announces that byte.
    uint8_t second = uint8_t(((flags & fc_attr::k08) != 0 ? 0x04 : 0) |
                             ((flags & fc_attr::k10) != 0 ? 0x02 : 0));
    uint8_t attr = uint8_t(flags & 0x07);
    if (high) {
        attr |= 0x08;
    }
    if (second != 0) {
        attr |= 0x40;
    }
    Bytes out{uint8_t(high ? code : code | 0x80), attr};
    if (second != 0) {
        out.push_back(second);
    }
    return out;
}

Bytes FcCharacter(uint8_t code, uint8_t flags)
{
    if (flags == 0 && code < 0x80) {
        return {code};
    }
    return FcAttributed(code, flags);
}

Bytes FcText(std::string_view text, uint8_t flags)
{
    Bytes out;
    for (unsigned char c : text) {
        Append(out, FcCharacter(c, flags));
    }
    return out;
}

} // namespace pfs::docgen
