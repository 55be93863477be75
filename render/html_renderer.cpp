#include "html_renderer.h"

#include "html_text.h"
#include "tab_layout.h"

#include <string_view>

namespace pfs::render {
namespace {

// 12pt in a monospace face of 0.6em advance is ten characters to the inch:
// one column of 144 twips. A line of 240 twips is 12pt.
constexpr std::string_view kStyle = R"(@page { size: letter; margin: 1in; }
html { background: #e8e8e8; }
body { margin: 0; }
article.document {
  box-sizing: content-box; width: 6.5in; min-height: 9in; margin: 0.25in auto; padding: 1in;
  background: #fff; color: #000;
  font-family: "Courier New", "Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono", monospace;
  font-size: 12pt; line-height: 12pt;
}
article.document p { margin: 0; white-space: pre-wrap; overflow-wrap: break-word; }
header.running { margin-bottom: 12pt; }
span.tab { display: inline-block; }
hr.page-break { break-after: page; page-break-after: always; border: 0; border-top: 1px dashed #999; margin: 6pt 0; }
@media print {
  html { background: none; }
  article.document { width: auto; min-height: 0; margin: 0; padding: 0; }
  hr.page-break { border: 0; margin: 0; }
}
)";

std::string Points(int64_t twips)
{
    return FormatDecimal(twips, 20, 2) + "pt";
}

// The paragraph's style attribute: only what differs from the page's
// defaults (left aligned, no indentation, single spacing).
std::string ParagraphStyle(const Paragraph &p)
{
    const ParagraphFormat &f = p.format;
    std::string style;
    if (f.alignment != host::Alignment::Left) {
        style += "text-align:";
        style += host::AlignmentName(f.alignment);
        style += ';';
    }
    if (f.leftTwips != 0) {
        style += "margin-left:" + Points(f.leftTwips) + ';';
    }
    const int64_t firstOffset =
        p.continuation ? 0 : static_cast<int64_t>(f.firstLineTwips) - f.leftTwips;
    if (firstOffset != 0) {
        style += "text-indent:" + Points(firstOffset) + ';';
    }
    if (f.lineSpacingTwips != 240) {
        style += "line-height:" + Points(f.lineSpacingTwips) + ';';
    }
    return style;
}

void AppendOpenTags(std::string &out, AttributeSet set)
{
    if (Has(set, host::Attribute::Bold)) {
        out += "<b>";
    }
    if (Has(set, host::Attribute::Underline)) {
        out += "<u>";
    }
    const AttributeSet unnamed = AttributeBit(host::Attribute::Flag04) |
                                 AttributeBit(host::Attribute::Flag08) |
                                 AttributeBit(host::Attribute::Flag10);
    if ((set & unnamed) != 0) {
        std::string classes;
        for (host::Attribute a :
             {host::Attribute::Flag04, host::Attribute::Flag08, host::Attribute::Flag10}) {
            if (Has(set, a)) {
                classes += classes.empty() ? "" : " ";
                classes += host::AttributeName(a);
            }
        }
        out += "<span class=\"" + classes + "\">";
    }
}

void AppendCloseTags(std::string &out, AttributeSet set)
{
    const AttributeSet unnamed = AttributeBit(host::Attribute::Flag04) |
                                 AttributeBit(host::Attribute::Flag08) |
                                 AttributeBit(host::Attribute::Flag10);
    if ((set & unnamed) != 0) {
        out += "</span>";
    }
    if (Has(set, host::Attribute::Underline)) {
        out += "</u>";
    }
    if (Has(set, host::Attribute::Bold)) {
        out += "</b>";
    }
}

} // namespace

HtmlRenderer::HtmlRenderer(std::ostream &out, HtmlOptions options)
    : out_(out), options_(std::move(options))
{
}

void HtmlRenderer::OnDocumentBegin(const host::DocumentInfo &info)
{
    std::string title = options_.title;
    if (title.empty()) {
        title = info.formatName.empty() ? "PFS document" : info.formatName;
    }
    std::string s = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                    "<meta name=\"generator\" content=\"pfsconv\">\n<title>";
    AppendHtmlEscaped(s, title);
    s += "</title>\n<style>\n";
    s += kStyle;
    s += "</style>\n</head>\n<body>\n<article class=\"document\"";
    if (info.formatId != 0) {
        s += " data-format-id=\"" + std::to_string(info.formatId) + "\"";
    }
    if (!info.formatName.empty()) {
        s += " data-format=\"";
        AppendHtmlEscaped(s, info.formatName);
        s += "\"";
    }
    s += ">\n";
    out_ << s;
}

void HtmlRenderer::EnterBody()
{
    if (inHeader_) {
        out_ << "</header>\n";
        inHeader_ = false;
    }
    if (!inBody_) {
        out_ << "<main class=\"body\">\n";
        inBody_ = true;
    }
}

void HtmlRenderer::OnSubdocBegin(uint32_t number)
{
    // Running lines delivered before the body go into the one <header> block
    // before it; any delivered later stand where they come.
    if (!inHeader_) {
        out_ << "<header class=\"running\">\n";
        inHeader_ = true;
    }
    out_ << "<div class=\"subdoc\" data-number=\"" << number << "\">\n";
    inSubdoc_ = true;
}

void HtmlRenderer::OnSubdocEnd()
{
    out_ << "</div>\n";
    inSubdoc_ = false;
    if (inBody_) {
        out_ << "</header>\n";
        inHeader_ = false;
    }
}

void HtmlRenderer::OnParagraph(const Paragraph &paragraph)
{
    if (!paragraph.inSubdoc) {
        EnterBody();
    }
    std::string s = "<p";
    const std::string style = ParagraphStyle(paragraph);
    if (!style.empty()) {
        s += " style=\"" + style + "\"";
    }
    s += '>';
    const int32_t start =
        paragraph.continuation ? paragraph.format.leftTwips : paragraph.format.firstLineTwips;
    const std::vector<int32_t> tabWidths = LayOutTabs(paragraph.pieces, paragraph.tabStops, start);
    size_t tabIndex = 0;
    for (const Piece &piece : paragraph.pieces) {
        AppendOpenTags(s, piece.attributes);
        if (piece.isTab) {
            // Widths in ch, the face's own column, so that tabbed columns line
            // up with the text whatever the face's exact advance.
            const int32_t width = tabIndex < tabWidths.size() ? tabWidths[tabIndex] : 0;
            ++tabIndex;
            s += "<span class=\"tab\" style=\"width:" + FormatDecimal(width, kTwipsPerColumn, 3) +
                 "ch\">\t</span>";
        } else {
            AppendHtmlEscaped(s, piece.text);
        }
        AppendCloseTags(s, piece.attributes);
    }
    if (paragraph.pieces.empty()) {
        s += "<br>"; // an empty line keeps its height
    }
    s += "</p>\n";
    out_ << s;
}

void HtmlRenderer::OnPageBreak(bool inSubdoc)
{
    if (!inSubdoc) {
        EnterBody();
    }
    out_ << "<hr class=\"page-break\">\n";
}

void HtmlRenderer::OnDocumentEnd(std::optional<int32_t> dataError)
{
    EnterBody();
    if (dataError) {
        out_ << "<!-- The data ends before the end of the document (data error " << *dataError
             << "). -->\n";
    }
    out_ << "</main>\n</article>\n</body>\n</html>\n";
    out_.flush();
}

} // namespace pfs::render
