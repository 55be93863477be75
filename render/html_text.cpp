/*
 * Turns text into bytes that can stand in HTML content or in a double-quoted attribute, and writes
 * integer quotients as short decimals using integer arithmetic only. The escaper copies runs of
 * plain ASCII whole and decodes just the bytes between them. Neither function keeps state between
 * calls.
 */
#include "html_text.h"

#include "utf8.h"

#include <cstdlib>

namespace pfs::render {
namespace {

bool AllowedInHtml(char32_t c)
{
    if (c < 0x20) {
        return c == '\t' || c == '\n' || c == '\r' || c == '\f';
    }
    if (c >= 0x7F && c <= 0x9F) {
        return false;
    }
    if (c >= 0xFDD0 && c <= 0xFDEF) {
        return false;
    }
    // The last two code points of each plane are noncharacters: 0x1FFFE and 0x1FFFF both mask to
    // 0xFFFE.
    return (c & 0xFFFE) != 0xFFFE;
}

// Printable ASCII that stands as it is: most of any text, copied in spans
// instead of being decoded and encoded again character by character.
bool PlainHtmlByte(unsigned char b)
{
    return b >= 0x20 && b < 0x7F && b != '&' && b != '<' && b != '>' && b != '"';
}

} // namespace

void AppendHtmlEscaped(std::string &out, std::string_view text)
{
    size_t plain = 0; // start of the bytes not yet copied
    size_t pos = 0;
    while (pos < text.size()) {
        if (PlainHtmlByte(static_cast<unsigned char>(text[pos]))) {
            ++pos;
            continue;
        }
        // The plain run must go out before NextCodePoint moves pos, or its end would be lost.
        out.append(text.data() + plain, pos - plain);
        const char32_t c = NextCodePoint(text, pos);
        plain = pos;
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            AppendUtf8(out, AllowedInHtml(c) ? c : kReplacementChar);
        }
    }
    out.append(text.data() + plain, pos - plain);
}

// Needs a divisor other than 0 and a product v * scale * 2 that fits 64 bits. For (144, 20, 2),
// scaled is 28820 / 40 = 720, so whole is 7 and fraction 20.
std::string FormatDecimal(int64_t value, int64_t divisor, int decimals)
{
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    const bool negative = (value < 0) != (divisor < 0) && value != 0;
    const uint64_t v = static_cast<uint64_t>(std::llabs(value));
    const uint64_t d = static_cast<uint64_t>(std::llabs(divisor));
    // Rounded to the nearest unit of the last place.
    const uint64_t scaled = (v * static_cast<uint64_t>(scale) * 2 + d) / (2 * d);
    const uint64_t whole = scaled / static_cast<uint64_t>(scale);
    uint64_t fraction = scaled % static_cast<uint64_t>(scale);
    std::string s = negative && scaled != 0 ? "-" : "";
    s += std::to_string(whole);
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        // Puts back leading zeros: (141, 20, 2) leaves fraction 5, which must read "05" to give
        // 7.05.
        digits.insert(0, static_cast<size_t>(decimals) - digits.size(), '0');
        while (!digits.empty() && digits.back() == '0') {
            digits.pop_back();
        }
        s += '.';
        s += digits;
    }
    return s;
}

} // namespace pfs::render
