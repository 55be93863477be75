#include "text/xml_escape.h"

#include "text/utf8.h"

namespace pfs::text {
namespace {

// A character that XML 1.0 and HTML documents both hold.
bool Allowed(char32_t c)
{
    if (c < 0x20) {
        return c == '\t' || c == '\n' || c == '\r';
    }
    if (c >= 0x7F && c <= 0x9F) {
        return false;
    }
    if (c >= 0xFDD0 && c <= 0xFDEF) {
        return false;
    }
    return (c & 0xFFFE) != 0xFFFE;
}

// The reference that stands for an ASCII character, or null.
const char *Reference(unsigned char c, XmlMarkup markup)
{
    if (markup == XmlMarkup::kNone) {
        return nullptr;
    }
    const bool quoted = markup == XmlMarkup::kQuotedText || markup == XmlMarkup::kAttribute;
    const bool attribute = markup == XmlMarkup::kAttribute;
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return quoted ? "&quot;" : nullptr;
    case '\t':
        return attribute ? "&#9;" : nullptr;
    case '\n':
        return attribute ? "&#10;" : nullptr;
    case '\r':
        return attribute ? "&#13;" : nullptr;
    default:
        return nullptr;
    }
}

// Printable ASCII that stands as it is: most of any text, copied in spans
// instead of being decoded and encoded again character by character.
bool Plain(unsigned char b, XmlMarkup markup)
{
    return b >= 0x20 && b < 0x7F && Reference(b, markup) == nullptr;
}

} // namespace

void AppendXmlEscaped(std::string &out, std::string_view text, XmlMarkup markup)
{
    size_t plain = 0; // start of the bytes not yet copied
    size_t pos = 0;
    while (pos < text.size()) {
        const auto b = static_cast<unsigned char>(text[pos]);
        if (Plain(b, markup)) {
            ++pos;
            continue;
        }
        out.append(text.data() + plain, pos - plain);
        if (const char *reference = Reference(b, markup)) {
            out += reference;
            ++pos;
        } else {
            const char32_t c = NextCodePoint(text, pos);
            AppendUtf8(out, Allowed(c) ? c : kReplacementChar);
        }
        plain = pos;
    }
    out.append(text.data() + plain, pos - plain);
}

std::string XmlEscaped(std::string_view text, XmlMarkup markup)
{
    std::string out;
    out.reserve(text.size());
    AppendXmlEscaped(out, text, markup);
    return out;
}

} // namespace pfs::text
