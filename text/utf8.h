// UTF-8 decoding and encoding. The event layer gives well-formed UTF-8, but
// every output must stay valid whatever it is handed, so each ill-formed
// sequence is taken as one U+FFFD per byte.
#ifndef PFS_TEXT_UTF8_H
#define PFS_TEXT_UTF8_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pfs::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// The encoding of one character, zero-padded; a value that is not a Unicode
// scalar value (a surrogate, past U+10FFFF) is encoded as U+FFFD.
struct Utf8Bytes {
    char bytes[4];
    uint8_t length;
};

constexpr Utf8Bytes EncodeUtf8(char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = kReplacementChar;
    }
    Utf8Bytes u{};
    if (c < 0x80) {
        u.bytes[0] = static_cast<char>(c);
        u.length = 1;
    } else if (c < 0x800) {
        u.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        u.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        u.length = 2;
    } else if (c < 0x10000) {
        u.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        u.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        u.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        u.length = 3;
    } else {
        u.bytes[0] = static_cast<char>(0xF0 | (c >> 18));
        u.bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        u.bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        u.bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
        u.length = 4;
    }
    return u;
}

inline void AppendUtf8(std::string &out, char32_t c)
{
    const Utf8Bytes u = EncodeUtf8(c);
    out.append(u.bytes, u.length);
}

// Decodes the code point at text[pos] and advances pos past it (past one
// byte for an ill-formed sequence, which yields kReplacementChar).
char32_t NextCodePoint(std::string_view text, size_t &pos);

// Calls fn(char32_t) for every code point of text.
template <typename Fn> void ForEachCodePoint(std::string_view text, Fn &&fn)
{
    size_t pos = 0;
    while (pos < text.size()) {
        fn(NextCodePoint(text, pos));
    }
}

// The number of code points: every character of these documents takes one
// column of the monospace page.
size_t CodePointCount(std::string_view text);

} // namespace pfs::text

#endif
