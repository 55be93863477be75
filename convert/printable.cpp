/*
 * Walks the text once, copying each accepted UTF-8 sequence whole and escaping what is refused one
 * byte at a time. Stepping by a single byte after a refusal lets the next valid character be
 * recognized.
 */
#include "convert/printable.h"

#include <cstdint>

namespace pfs::convert {

namespace {

// The length of the valid UTF-8 sequence of a printable character at
// text[i], or 0.
size_t SequenceAt(std::string_view text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b = byte(i);
    if (b >= 0x20 && b < 0x7F) {
        return 1;
    }
    size_t length = 0;
    uint32_t c = 0;
    // 0xC0 and 0xC1 could only start overlong forms, so two-byte sequences need no overlong check
    // below.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads the continuation bytes without a bounds check.
    if (i + length > text.size()) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        // E2 82 AC builds up as 0x02, 0x82, 0x20AC.
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    // C1 controls act on terminals as the C0 ones do.
    const bool c1 = c >= 0x80 && c < 0xA0;
    // C2 85 decodes to the C1 control 0x85 and yields 0, so both bytes end up escaped, as
    // \xC2\x85.
    return overlong || surrogate || c1 || c > 0x10FFFF ? 0 : length;
}

} // namespace

std::string Printable(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (const size_t n = SequenceAt(text, i); n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        const auto b = static_cast<uint8_t>(text[i]);
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
        ++i;
    }
    return out;
}

} // namespace pfs::convert
