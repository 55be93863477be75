#include "xml_stream.h"

#include <cctype>
#include <cstring>

namespace pfs::render {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// The length of the valid UTF-8 sequence at the start of s, or 0 when it is
// malformed, overlong, a surrogate, beyond U+10FFFF, or a character that XML
// 1.0 does not allow (controls other than tab, LF and CR; U+FFFE, U+FFFF).
size_t ValidXmlCharLength(std::string_view s)
{
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) {
        return (b0 >= 0x20 || b0 == '\t' || b0 == '\n' || b0 == '\r') && b0 != 0x7F ? 1 : 0;
    }
    size_t len = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (s.size() < len) {
        return 0;
    }
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE ||
        cp == 0xFFFF) {
        return 0;
    }
    return len;
}

// Appends text, letting `escape` write the ASCII characters it takes care of
// and putting U+FFFD where XML cannot hold what stands.
template <typename EscapeFn>
void AppendChecked(std::string &out, std::string_view text, EscapeFn escape)
{
    while (!text.empty()) {
        const size_t len = ValidXmlCharLength(text);
        if (len == 0) {
            out += kReplacement;
            text.remove_prefix(1);
            continue;
        }
        if (len == 1 && escape(out, text)) {
            text.remove_prefix(1);
            continue;
        }
        out.append(text.substr(0, len));
        text.remove_prefix(len);
    }
}

bool StartsReference(std::string_view s)
{
    // s[0] is '&': a named or numeric reference up to its ';'.
    size_t i = 1;
    if (i < s.size() && s[i] == '#') {
        ++i;
    }
    const size_t start = i;
    while (i < s.size() && i < 12 && (std::isalnum(static_cast<unsigned char>(s[i])) != 0)) {
        ++i;
    }
    return i > start && i < s.size() && s[i] == ';';
}

} // namespace

std::string MendedText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendChecked(out, text, [](std::string &, std::string_view) { return false; });
    return out;
}

void AppendEscapedText(std::string &out, std::string_view text)
{
    AppendChecked(out, text, [](std::string &o, std::string_view s) {
        switch (s[0]) {
        case '&':
            o += "&amp;";
            return true;
        case '<':
            o += "&lt;";
            return true;
        case '>':
            o += "&gt;";
            return true;
        default:
            return false;
        }
    });
}

void AppendEscapedAttribute(std::string &out, std::string_view value)
{
    AppendChecked(out, value, [](std::string &o, std::string_view s) {
        switch (s[0]) {
        case '&':
            if (StartsReference(s)) {
                return false;
            }
            o += "&amp;";
            return true;
        case '<':
            o += "&lt;";
            return true;
        case '"':
            o += "&quot;";
            return true;
        case '\t':
            o += "&#9;";
            return true;
        case '\n':
            o += "&#10;";
            return true;
        case '\r':
            o += "&#13;";
            return true;
        default:
            return false;
        }
    });
}

void XmlStream::startDocument()
{
    xml_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    startTagOpen_ = false;
}

void XmlStream::endDocument()
{
    CloseStartTag();
    xml_ += '\n';
}

namespace {

bool IsParagraph(const char *name)
{
    return std::strcmp(name, "text:p") == 0 || std::strcmp(name, "text:h") == 0;
}

} // namespace

void XmlStream::startElement(const char *name, const librevenge::RVNGPropertyList &attributes)
{
    CloseStartTag();
    if (IsParagraph(name)) {
        ++paragraphDepth_;
    }
    xml_ += '<';
    xml_ += name;
    for (librevenge::RVNGPropertyList::Iter i(attributes); !i.last(); i.next()) {
        // librevenge's own bookkeeping keys are not XML attributes; nor are
        // child vectors, which libodfgen turns into elements itself.
        if (std::strncmp(i.key(), "librevenge:", 11) == 0 || i.child() != nullptr) {
            continue;
        }
        xml_ += ' ';
        xml_ += i.key();
        xml_ += "=\"";
        AppendEscapedAttribute(xml_, i()->getStr().cstr());
        xml_ += '"';
    }
    startTagOpen_ = true;
}

void XmlStream::endElement(const char *name)
{
    if (IsParagraph(name) && paragraphDepth_ > 0) {
        --paragraphDepth_;
    }
    if (startTagOpen_) {
        xml_ += "/>";
        startTagOpen_ = false;
        return;
    }
    xml_ += "</";
    xml_ += name;
    xml_ += '>';
}

void XmlStream::characters(const librevenge::RVNGString &text)
{
    if (text.empty()) {
        return;
    }
    CloseStartTag();
    if (paragraphDepth_ > 0) {
        AppendParagraphText(text.cstr());
    } else {
        AppendEscapedText(xml_, text.cstr());
    }
}

void XmlStream::AppendParagraphText(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = text.find(' ', i);
        if (start == std::string_view::npos) {
            AppendEscapedText(xml_, text.substr(i));
            return;
        }
        AppendEscapedText(xml_, text.substr(i, start - i));
        size_t end = text.find_first_not_of(' ', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        size_t count = end - start;
        // One space between two characters of this text stays as it is.
        if (start > 0 && end < text.size()) {
            xml_ += ' ';
            --count;
        }
        if (count == 1) {
            xml_ += "<text:s/>";
        } else if (count > 1) {
            xml_ += "<text:s text:c=\"" + std::to_string(count) + "\"/>";
        }
        i = end;
    }
}

void XmlStream::CloseStartTag()
{
    if (startTagOpen_) {
        xml_ += '>';
        startTagOpen_ = false;
    }
}

} // namespace pfs::render
