/*
 * Appends encoded lines to one buffer in call order. Paragraph, WrappedLine and ParagraphEndLine
 * write header, text and line end in the right order themselves; a caller who builds a line from
 * pieces must keep that order. RulerText touches no body: it only makes the column string that
 * Ruler takes.
 */
#include "docgen/fc3_body.h"

#include <algorithm>
#include <stdexcept>

namespace pfs::docgen {

Fc3Body &Fc3Body::BeginLine(const Bytes &header)
{
    return Raw(header);
}

Fc3Body &Fc3Body::Text(std::string_view text, uint8_t flags)
{
    return Raw(FcText(text, flags));
}

Fc3Body &Fc3Body::Attributed(uint8_t code, uint8_t flags)
{
    return Raw(FcAttributed(code, flags));
}

Fc3Body &Fc3Body::Raw(const Bytes &bytes)
{
    Append(bytes_, bytes);
    return *this;
}

Fc3Body &Fc3Body::EndLine()
{
    bytes_.push_back(kLineEnd);
    return *this;
}

Fc3Body &Fc3Body::WrappedLine(std::string_view text)
{
    return BeginLine(WrappedHeader()).Text(text).EndLine();
}

Fc3Body &Fc3Body::ParagraphEndLine(std::string_view text)
{
    return BeginLine(ParagraphEndHeader()).Text(text).EndLine();
}

Fc3Body &Fc3Body::Paragraph(std::initializer_list<std::string_view> lines)
{
    // An empty list has no last line to carry the paragraph-end header, so it is refused before
    // anything is appended.
    if (lines.size() == 0) {
        throw std::invalid_argument("a paragraph needs at least one line");
    }
    size_t left = lines.size();
    for (std::string_view line : lines) {
        // Three lines count down 2, 1, 0: two wrapped lines, then the ending one.
        if (--left == 0) {
            ParagraphEndLine(line);
        } else {
            WrappedLine(line);
        }
    }
    return *this;
}

Fc3Body &Fc3Body::Ruler(std::string_view rulerText)
{
    return Ruler(ToBytes(rulerText));
}

Fc3Body &Fc3Body::Ruler(const Bytes &rulerText)
{
    bytes_.push_back(kRulerHeader);
    Append(bytes_, Bytes{0x00, 0x00, 0x00});
    Append(bytes_, rulerText);
    return EndLine();
}

Fc3Body &Fc3Body::PageBreak(std::string_view ignored)
{
    bytes_.push_back(kPageBreakHeader);
    Append(bytes_, ignored);
    return EndLine();
}

Fc3Body &Fc3Body::End()
{
    bytes_.push_back(kDocumentEnd);
    return *this;
}

std::string RulerText(int leftMargin, int rightMargin, const std::vector<int> &tabs)
{
    int last = std::max(leftMargin, rightMargin);
    for (int tab : tabs) {
        last = std::max(last, tab);
    }
    if (leftMargin < 0 || rightMargin < 0 ||
        std::any_of(tabs.begin(), tabs.end(), [](int t) { return t < 0; })) {
        throw std::invalid_argument("ruler columns are counted from 0");
    }
    // Column last must exist too, hence the + 1: margins 0 and 10 with a tab at 4 give
    // "[---T-----]", 11 characters.
    std::string text(size_t(last) + 1, '-');
    for (int tab : tabs) {
        text[size_t(tab)] = 'T';
    }
    // Margins go in after the tabs, so a tab on a margin column is overwritten; if both margins
    // share a column, ']' stays.
    text[size_t(leftMargin)] = '[';
    text[size_t(rightMargin)] = ']';
    return text;
}

} // namespace pfs::docgen
