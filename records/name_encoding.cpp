/*
 * Turns names held as raw bytes into text for XML, CSV and URIs, and back. SequenceLength decides
 * what is valid UTF-8; IsPlain uses it to test a name and EscapeBytes to rewrite one. EncodeName
 * reports by a flag whether it escaped, while EscapedName, EscapedCsvName and ContainerName have
 * no flag and so escape every '%', which lets DecodeName restore the bytes.
 */
#include "records/name_encoding.h"

#include <cstdint>

namespace pfs::records {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendEscape(std::string &out, uint8_t byte)
{
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

// The length of the well-formed UTF-8 sequence at bytes[i] (no overlong
// forms, no surrogates, nothing above U+10FFFF), or 0.
size_t SequenceLength(std::string_view bytes, size_t i, char32_t &cp)
{
    auto at = [&](size_t k) { return uint8_t(bytes[i + k]); };
    // The bounds test comes first, so a sequence cut off by the end of the text yields 0 instead
    // of a read past it.
    auto cont = [&](size_t k) { return i + k < bytes.size() && (at(k) & 0xC0) == 0x80; };
    uint8_t b = at(0);
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    // Lead bytes C0 and C1 could only form overlong sequences. C3 A9 gives 3 << 6 | 0x29, which is
    // U+00E9.
    if (b >= 0xC2 && b <= 0xDF && cont(1)) {
        cp = char32_t(b & 0x1F) << 6 | (at(1) & 0x3F);
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2)) {
        cp = char32_t(b & 0x0F) << 12 | char32_t(at(1) & 0x3F) << 6 | (at(2) & 0x3F);
        // The lead byte alone cannot rule these out: E0 80 AF assembles to 0x2F, an overlong form,
        // and ED A0 80 to the surrogate 0xD800.
        return cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4 && cont(1) && cont(2) && cont(3)) {
        cp = char32_t(b & 0x07) << 18 | char32_t(at(1) & 0x3F) << 12 | char32_t(at(2) & 0x3F) << 6 |
             (at(3) & 0x3F);
        // F4 90 80 80 would assemble to 0x110000, just above the limit.
        return cp >= 0x10000 && cp <= 0x10FFFF ? 4 : 0;
    }
    return 0;
}

bool IsControl(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

bool IsPlain(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        size_t n = SequenceLength(bytes, i, cp);
        if (n == 0 || IsControl(cp)) {
            return false;
        }
        i += n;
    }
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Every '%', control character and byte outside valid UTF-8 as %XX.
std::string EscapeBytes(std::string_view bytes)
{
    std::string text;
    for (size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        size_t n = SequenceLength(bytes, i, cp);
        // Skips one byte only, so reading resumes at the next possible start: C3 41 becomes
        // "%C3A".
        if (n == 0) {
            AppendEscape(text, uint8_t(bytes[i]));
            ++i;
            continue;
        }
        // Controls from U+0080 on take two bytes, and each is escaped: U+0085 becomes %C2%85.
        if (IsControl(cp) || cp == '%') {
            for (size_t k = 0; k < n; ++k) {
                AppendEscape(text, uint8_t(bytes[i + k]));
            }
        } else {
            text.append(bytes.substr(i, n));
        }
        i += n;
    }
    return text;
}

} // namespace

EncodedName EncodeName(std::string_view bytes)
{
    if (IsPlain(bytes)) {
        return {std::string(bytes), false};
    }
    return {EscapeBytes(bytes), true};
}

std::string EscapedName(std::string_view bytes)
{
    return EscapeBytes(bytes);
}

namespace {

bool StartsFormula(std::string_view text)
{
    return !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
}

// Escaped text whose first character (ASCII, not '%') is written as %XX.
std::string WithFirstEscaped(std::string escaped)
{
    // The text must not be empty; callers make sure of it by testing StartsFormula first.
    std::string text;
    AppendEscape(text, uint8_t(escaped[0]));
    return text + escaped.substr(1);
}

} // namespace

// Plain "=50%" becomes "%3D50%25" with the flag set. In a name already encoded only the first
// character changes, as a second pass would turn its %XX into %25XX.
EncodedName CsvSafeName(EncodedName name)
{
    if (!StartsFormula(name.text)) {
        return name;
    }
    // A plain name is its own bytes: escaped, then its first character too.
    return {WithFirstEscaped(name.encoded ? std::move(name.text) : EscapeBytes(name.text)), true};
}

EncodedName EncodeCsvName(std::string_view bytes)
{
    return CsvSafeName(EncodeName(bytes));
}

std::string EscapedCsvName(std::string_view bytes)
{
    std::string text = EscapeBytes(bytes);
    return StartsFormula(text) ? WithFirstEscaped(std::move(text)) : text;
}

std::string DecodeName(std::string_view text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        // Needs two characters after the '%'. An incomplete or non-hex escape such as "%4" or
        // "%zz" is copied unchanged.
        int high = i + 2 < text.size() && text[i] == '%' ? HexValue(text[i + 1]) : -1;
        int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            bytes += char(high << 4 | low);
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

namespace {

std::string WithoutHash(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '#') {
            out += "%23";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// '#' is replaced after escaping; done before, its %23 would become %2523. The one bare '#' left
// is the separator: "A#1" and "B" give "A%231#B".
std::string ContainerName(std::string_view image, std::string_view innerPath)
{
    return WithoutHash(EscapedName(image)) + "#" + WithoutHash(EscapedName(innerPath));
}

std::string FileUri(std::string_view absolutePath)
{
    // DroidCsvRow cuts off these five characters by count to reuse the path part, so both must
    // change together.
    std::string uri = "file:";
    for (char c : absolutePath) {
        uint8_t b = uint8_t(c);
        bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                          (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' || b == '~';
        if (unreserved || b == '/') {
            uri += c;
        } else {
            AppendEscape(uri, b);
        }
    }
    return uri;
}

} // namespace pfs::records
