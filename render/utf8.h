// UTF-8 decoding for the renderers. The event layer gives well-formed UTF-8,
// but every output format must stay valid whatever it is handed, so each
// ill-formed sequence is taken as one U+FFFD.
#ifndef PFS_RENDER_UTF8_H
#define PFS_RENDER_UTF8_H

#include <cstddef>
#include <string>
#include <string_view>

namespace pfs::render {

inline constexpr char32_t kReplacementChar = 0xFFFD;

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

void AppendUtf8(std::string &out, char32_t c);

} // namespace pfs::render

#endif
