/*
 * Turns the element calls of libodfgen into XML text, appended to one string. A start tag stays
 * open until the next call shows whether the element has content, which lets an empty one be
 * closed in place. The count of open paragraphs decides whether character data has its spaces
 * encoded or is only escaped.
 */
#include "xml_stream.h"

#include "text/xml_escape.h"

#include <cctype>
#include <cstring>

namespace pfs::render {
namespace {

// The length of the character reference at the start of s, whose s[0] is
// '&' (a name or number up to its ';'), or 0 where none starts.
size_t ReferenceLength(std::string_view s)
{
    size_t i = 1;
    if (i < s.size() && s[i] == '#') {
        ++i;
    }
    const size_t start = i;
    // Only the form is checked, not whether the name exists. The limit counts from the '&', so at
    // most 11 letters or digits fit before the ';', or 10 after a '#'.
    while (i < s.size() && i < 12 && (std::isalnum(static_cast<unsigned char>(s[i])) != 0)) {
        ++i;
    }
    return i > start && i < s.size() && s[i] == ';' ? i + 1 : 0;
}

void AppendText(std::string &out, std::string_view data)
{
    text::AppendXmlEscaped(out, data, text::XmlMarkup::kText);
}

} // namespace

void AppendEscapedAttribute(std::string &out, std::string_view value)
{
    size_t done = 0; // start of the bytes not yet written
    // An '&' that starts no reference is skipped here but stays in the pending bytes, so it is
    // escaped with them later. In "A&amp;B&C" the reference at 1 is copied whole, done becomes 6,
    // and "B&C" is escaped at the end.
    for (size_t at = value.find('&'); at != std::string_view::npos; at = value.find('&', at + 1)) {
        const size_t length = ReferenceLength(value.substr(at));
        if (length == 0) {
            continue;
        }
        text::AppendXmlEscaped(out, value.substr(done, at - done), text::XmlMarkup::kAttribute);
        out.append(value.substr(at, length));
        done = at + length;
        // The loop's own step adds one, so the search goes on exactly at done.
        at = done - 1;
    }
    text::AppendXmlEscaped(out, value.substr(done), text::XmlMarkup::kAttribute);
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
    // The parent's tag must be closed before a child is written into it.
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
    // Counted down before the early return below, so that an empty paragraph is counted out too.
    if (IsParagraph(name) && paragraphDepth_ > 0) {
        --paragraphDepth_;
    }
    // A tag still open here belongs to this very element, since a child or text would have closed
    // it.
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
    // Returning before the tag is closed lets an element with only empty text still end in "/>".
    if (text.empty()) {
        return;
    }
    CloseStartTag();
    if (paragraphDepth_ > 0) {
        AppendParagraphText(text.cstr());
    } else {
        AppendText(xml_, text.cstr());
    }
}

void XmlStream::AppendParagraphText(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = text.find(' ', i);
        if (start == std::string_view::npos) {
            AppendText(xml_, text.substr(i));
            return;
        }
        AppendText(xml_, text.substr(i, start - i));
        size_t end = text.find_first_not_of(' ', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        // For "a   b" the run is 3: one literal space, then a text:s with count 2. For "  a" the
        // run touches the edge, so both spaces go into the text:s.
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
