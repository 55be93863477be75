/*
 * Walks the text one code point at a time and lets the lead byte set the sequence length and the
 * allowed second byte.
 */
#include "utf8.h"

#include <cstdint>

namespace pfs::fuzz {

size_t FirstInvalidUtf8(std::string_view text)
{
    const auto *s = reinterpret_cast<const uint8_t *>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        uint8_t b = s[i];
        size_t len;
        uint8_t lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            // E0 with a second byte below A0 would be overlong; ED above 9F would be a surrogate,
            // as ED A0 80 is U+D800.
            lo = b == 0xE0 ? 0xA0 : 0x80;
            hi = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            // F0 below 90 would be overlong; F4 90 80 80 would be U+110000.
            lo = b == 0xF0 ? 0x90 : 0x80;
            hi = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        // The length test comes first, so s[i + 1] is read only when it exists.
        if (n - i < len || s[i + 1] < lo || s[i + 1] > hi) {
            return i;
        }
        for (size_t k = 2; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                return i;
            }
        }
        i += len;
    }
    return std::string_view::npos;
}

} // namespace pfs::fuzz
