#include "html_renderer.h"

#include "html_text.h"
#include "page/line_breaker.h"
#include "text/xml_escape.h"

#include <string_view>

namespace pfs::render {
namespace {

// One character is one column: every face of the stack advances 0.6em, and
// ligatures (which Nimbus Mono PS has for "fi", "fl", "ff") are off. The
// unnamed flags look as in the PDF: 0x04 a dotted line below the
// underline's place, 0x08 a line above, 0x10 a light grey shading. A line
// may stand alone at a page's end or start, as the page model puts it. The
// command grey has at least 4.5:1 contrast on the page, light or dark.
// 12pt in a monospace face of 0.6em advance is ten characters to the inch:
// one column of 144 twips, 1ch; a line of 240 twips is 1em, an inch 6em.
// Every length of the sheet is in em or ch, so that on a screen narrower
// than the paper the whole sheet shrinks with its font (PageStyle) and
// keeps its columns. Printed, the page has no margin of its own: the
// running blocks are fixed to the top and bottom of every page, and the
// empty head and foot of the page table (which a browser repeats on every
// page) keep the body out of them.
constexpr std::string_view kStyle = R"(html { background: #e8e8e8; }
body { margin: 0; }
article.document {
  box-sizing: content-box; margin: 1.5em auto; padding-top: 6em; padding-bottom: 6em;
  background: #fff; color: #000;
  font-family: "Courier New", "Liberation Mono", "Cousine", "Nimbus Mono PS", monospace;
  font-size: 12pt; line-height: 1em;
  font-variant-ligatures: none; font-feature-settings: "liga" 0, "clig" 0, "dlig" 0, "calt" 0;
}
article.document p { margin: 0; white-space: pre; orphans: 1; widows: 1; }
header.running { padding-bottom: 1em; }
footer.running { padding-top: 1em; }
table.page { border-collapse: collapse; border-spacing: 0; width: 100%; }
table.page td { padding: 0; vertical-align: top; }
table.page thead, table.page tfoot { display: none; }
span.tab { display: inline-block; }
span.break { position: absolute; }
span.command { color: #767676; }
.flag04 { text-decoration: underline dotted; text-underline-offset: 0.3em; text-decoration-skip-ink: none; }
.flag08 { box-shadow: inset 0 1px 0 currentColor; }
.flag10 { background-color: #d9d9d9; }
p.damage-note { color: #a00; font-style: italic; }
hr.page-break { break-after: page; page-break-after: always; border: 0; border-top: 1px dashed #999; margin: 0.5em 0; }
@media screen {
  article.document { overflow: hidden; }
  header.running { margin-top: -6em; min-height: 6em; box-sizing: border-box;
    display: flex; flex-direction: column; justify-content: flex-end; }
  footer.running { margin-bottom: -6em; min-height: 6em; box-sizing: border-box; }
  .turn { display: block; text-indent: 0; text-align: left; line-height: 1em; white-space: pre; }
  .turn-foot, .turn-head { display: block; box-sizing: border-box; min-height: 6em; }
  .turn-foot { padding-top: 1em; }
  .turn-head { display: flex; flex-direction: column; justify-content: flex-end; padding-bottom: 1em; }
  .turn-foot::before, .turn-head::before { content: attr(data-text); }
  .turn-gap { display: block; height: 1.5em; position: relative; }
  .turn-gap::before { content: ""; position: absolute; top: 0; bottom: 0; left: -100vw; right: -100vw;
    background: #e8e8e8; }
}
@media screen and (prefers-color-scheme: dark) {
  .turn-gap::before { background: #121212; }
  html { background: #121212; }
  article.document { background: #1e1e1e; color: #e6e6e6; }
  span.command { color: #9a9a9a; }
  .flag10 { background-color: #474747; }
  p.damage-note { color: #ff8a80; }
  hr.page-break { border-top-color: #8a8a8a; }
}
@media print {
  html { background: none; }
  article.document { margin: 0; padding-top: 0; padding-bottom: 0; }
  table.page thead, table.page tfoot { display: table-header-group; }
  table.page tfoot { display: table-footer-group; }
  table.page thead td, table.page tfoot td { height: 1in; }
  .running { position: fixed; box-sizing: border-box; height: 1in; display: flex; flex-direction: column; }
  header.running { top: 0; justify-content: flex-end; }
  footer.running { bottom: 0; justify-content: flex-start; }
  hr.page-break { border: 0; margin: 0; }
  .turn, .sheet-rest { display: none; }
}
)";

std::string Inches(int64_t twips)
{
    return FormatDecimal(twips, 1440, 3) + "in";
}

// A line of 240 twips is the font's size.
std::string Ems(int64_t twips)
{
    return FormatDecimal(twips, 240, 3) + "em";
}

// The rules that depend on the document's page.
std::string PageStyle(const page::PageGeometry &g)
{
    const std::string left = Inches(g.LeftMarginTwips());
    std::string s = "@page { size: " + Inches(g.paperWidthTwips) + " " +
                    Inches(g.paperHeightTwips) + "; margin: 0; }\n";
    s += "article.document { width: " + std::to_string(g.textColumns) +
         "ch; padding-left: " + Ems(g.LeftMarginTwips()) +
         "; padding-right: " + Ems(g.RightMarginTwips()) + "; }\n";
    // A screen narrower than the paper (and a little room beside it) gets
    // the whole sheet smaller: the font, and with it every length.
    s += "@media screen { article.document { font-size: min(12pt, calc((100vw - 16px) / " +
         FormatDecimal(g.paperWidthTwips, 240, 3) + ")); } }\n";
    s += "@media print { .running { left: " + left + "; width: " + std::to_string(g.textColumns) +
         "ch; } }\n";
    return s;
}

std::string_view AlignmentCss(host::Alignment a)
{
    switch (a) {
    case host::Alignment::Right:
        return "right";
    case host::Alignment::Center:
        return "center";
    case host::Alignment::Left:
        break;
    }
    return "left";
}

// The paragraph's style attribute: only what differs from the page's
// defaults (left aligned, no indentation, single spacing).
std::string ParagraphStyle(const Paragraph &p, const std::vector<page::Line> &lines)
{
    const ParagraphFormat &f = p.format;
    std::string style;
    if (f.alignment != host::Alignment::Left) {
        style += "text-align:";
        style += AlignmentCss(f.alignment);
        style += ';';
    }
    if (f.leftTwips != 0) {
        style += "margin-left:" + Ems(f.leftTwips) + ';';
    }
    const int64_t firstOffset =
        p.continuation ? 0 : static_cast<int64_t>(f.firstLineTwips) - f.leftTwips;
    if (firstOffset != 0) {
        style += "text-indent:" + Ems(firstOffset) + ';';
    }
    // A line of several line units (double spacing) is a line and blank
    // units below it, as printed: the line box is the units, and the
    // paragraph moves up by the half of the extra that a browser puts
    // above each line.
    const int32_t height = lines.empty() ? 1 : lines.front().height;
    if (height != 1) {
        style += "line-height:" + Ems(int64_t{height} * page::kTwipsPerLine) + ';';
        style +=
            "position:relative;top:-" + Ems(int64_t{height - 1} * page::kTwipsPerLine / 2) + ';';
    }
    return style;
}

constexpr AttributeSet kUnnamed = AttributeBit(host::Attribute::Flag04) |
                                  AttributeBit(host::Attribute::Flag08) |
                                  AttributeBit(host::Attribute::Flag10);

void AppendOpenTags(std::string &out, AttributeSet set)
{
    if (Has(set, host::Attribute::Bold)) {
        out += "<b>";
    }
    if (Has(set, host::Attribute::Underline)) {
        out += "<u>";
    }
    if ((set & kUnnamed) != 0) {
        std::string classes;
        for (auto [a, name] : {std::pair{host::Attribute::Flag04, "flag04"},
                               std::pair{host::Attribute::Flag08, "flag08"},
                               std::pair{host::Attribute::Flag10, "flag10"}}) {
            if (Has(set, a)) {
                classes += classes.empty() ? "" : " ";
                classes += name;
            }
        }
        out += "<span class=\"" + classes + "\">";
    }
}

void AppendCloseTags(std::string &out, AttributeSet set)
{
    if ((set & kUnnamed) != 0) {
        out += "</span>";
    }
    if (Has(set, host::Attribute::Underline)) {
        out += "</u>";
    }
    if (Has(set, host::Attribute::Bold)) {
        out += "</b>";
    }
}

void AppendRun(std::string &s, const page::Run &run)
{
    if (run.command) {
        s += "<span class=\"command\">";
    }
    AppendOpenTags(s, run.attributes);
    if (run.tab) {
        // Widths in ch, the face's own column, so that tabbed columns line
        // up with the text whatever the face's exact advance.
        s += "<span class=\"tab\" style=\"width:" + std::to_string(run.tabWidth) + "ch\">\t</span>";
    } else {
        text::AppendXmlEscaped(s, run.text, text::XmlMarkup::kQuotedText);
    }
    AppendCloseTags(s, run.attributes);
    if (run.command) {
        s += "</span>";
    }
}

// A paragraph's lines, each ended by a <br> but the last; the space each
// line broke at is kept at its end, so that the text stays whole. On a
// centred or right-aligned line it would take a column (white-space: pre
// does not let it hang): there it stands out of the flow. The indentation
// and alignment are the paragraph's CSS, so only the text goes out.
template <typename BeforeLine>
void AppendLines(std::string &s, const std::vector<page::Line> &lines, BeforeLine before)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        s += before(i);
        for (const page::Run &run : lines[i].runs) {
            AppendRun(s, run);
        }
        if (i + 1 < lines.size()) {
            if (!lines[i].brokenAtSpace) {
                s += "<br>";
            } else if (lines[i].alignment == host::Alignment::Left) {
                s += " <br>";
            } else {
                s += "<span class=\"break\"> </span><br>";
            }
        }
    }
}

// Where a screen shows a page's end: the blank rest of the page's body, its
// bottom margin with the footer, a gap, and the next page's top margin with
// the header. The running lines' copies are generated content, so that the
// document's text stays as it is; a copy inside an indented paragraph steps
// back to the text column's edge.
std::string PageTurn(bool inParagraph,
                     int32_t restUnits,
                     int64_t indentTwips,
                     const std::string &footer,
                     const std::string &header)
{
    const char *tag = inParagraph ? "span" : "div";
    std::string s = std::string("<") + tag + " class=\"turn\" aria-hidden=\"true\"";
    std::string style;
    if (restUnits > 0) {
        style += "padding-top:" + Ems(int64_t{restUnits} * page::kTwipsPerLine) + ';';
    }
    if (indentTwips != 0) {
        style += "margin-left:" + Ems(-indentTwips) + ';';
    }
    if (!style.empty()) {
        s += " style=\"" + style + "\"";
    }
    const auto text = [](const std::string &lines) {
        std::string escaped;
        text::AppendXmlEscaped(escaped, lines, text::XmlMarkup::kQuotedText);
        std::string out;
        for (char c : escaped) {
            out += c == '\n' ? std::string("&#10;") : std::string(1, c);
        }
        return out;
    };
    s += "><span class=\"turn-foot\" data-text=\"" + text(footer) +
         "\"></span><span class=\"turn-gap\"></span><span class=\"turn-head\" data-text=\"" +
         text(header) + "\"></span></" + tag + ">";
    return s;
}

} // namespace

HtmlRenderer::HtmlRenderer(std::ostream &out, HtmlOptions options)
    : out_(out), options_(std::move(options))
{
}

void HtmlRenderer::OnDocumentBegin(const host::DocumentInfo &info)
{
    layout_ = info.layout;
    dataSize_ = info.dataSize;
    geometry_ = page::GeometryOf(layout_);
    rule_ = page::PageRule(geometry_.bodyLines);
    std::string title = options_.title;
    if (title.empty()) {
        title = info.formatName.empty() ? "PFS document" : info.formatName;
    }
    std::string s = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                    "<meta name=\"generator\" content=\"pfsconv\">\n<title>";
    text::AppendXmlEscaped(s, title, text::XmlMarkup::kQuotedText);
    s += "</title>\n<style>\n";
    s += kStyle;
    s += PageStyle(geometry_);
    s += "</style>\n</head>\n<body>\n<article class=\"document\"";
    if (info.formatId != 0) {
        s += " data-format-id=\"" + std::to_string(info.formatId) + "\"";
    }
    if (!info.formatName.empty()) {
        s += " data-format=\"";
        text::AppendXmlEscaped(s, info.formatName, text::XmlMarkup::kQuotedText);
        s += "\"";
    }
    s += " data-text-columns=\"" + std::to_string(geometry_.textColumns) + "\"";
    s += " data-left-margin=\"" +
         std::to_string(geometry_.fromDocument ? geometry_.leftColumns : 0) + "\"";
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
        out_ << "<table class=\"page\"><thead><tr><td></td></tr></thead>"
                "<tfoot><tr><td></td></tr></tfoot><tbody><tr><td>\n<main class=\"body\">\n";
        inBody_ = true;
    }
}

std::string &HtmlRenderer::Sink()
{
    return inFooterSubdoc_ ? footer_ : text_;
}

void HtmlRenderer::OnSubdocBegin(uint32_t number)
{
    // On the document's page the first sub-document is the header when a
    // header line had text, every later one the footer; on the fallback
    // page all stand at the head, as delivered.
    inFooterSubdoc_ = geometry_.fromDocument && layout_ &&
                      host::KindOfRunning(*layout_, subdocs_) == host::RunningKind::Footer;
    ++subdocs_;
    if (!inFooterSubdoc_ && !inHeader_) {
        out_ << "<header class=\"running\">\n";
        inHeader_ = true;
    }
    Sink() += "<div class=\"subdoc\" data-number=\"" + std::to_string(number) + "\">\n";
    if (!inFooterSubdoc_) {
        out_ << text_;
        text_.clear();
    }
}

void HtmlRenderer::OnSubdocEnd()
{
    Sink() += "</div>\n";
    if (!inFooterSubdoc_) {
        out_ << text_;
        text_.clear();
        if (inBody_) {
            out_ << "</header>\n";
            inHeader_ = false;
        }
    }
    inFooterSubdoc_ = false;
}

void HtmlRenderer::OnParagraph(const Paragraph &paragraph)
{
    if (!paragraph.inSubdoc) {
        EnterBody();
    }
    const std::vector<page::Line> lines = page::BreakParagraph(
        paragraph, geometry_, {options_.dropCommands, !paragraph.inSubdoc && afterPageBreak_});
    if (!paragraph.inSubdoc) {
        afterPageBreak_ = false;
    }
    if (lines.empty()) {
        return; // nothing but dropped commands
    }
    std::string &s = paragraph.inSubdoc ? Sink() : text_;
    // The body lines that begin a page, by the page rule.
    std::vector<int32_t> restBefore(lines.size(), -1);
    if (paragraph.inSubdoc) {
        std::string &running = inFooterSubdoc_ ? footerText_ : headerText_;
        for (const page::Line &l : lines) {
            page::AppendTextOfLine(running, l);
            running.append(size_t(l.height), '\n');
        }
    } else {
        for (size_t i = 0; i < lines.size(); ++i) {
            const int32_t rest = rule_.Left();
            if (rule_.BeginsPage(lines[i].height)) {
                restBefore[i] = rest;
            }
        }
    }
    if (!restBefore.empty() && restBefore.front() >= 0) {
        s += PageTurn(false, restBefore.front(), 0, footerText_, headerText_);
    }
    s += "<p";
    const std::string style = ParagraphStyle(paragraph, lines);
    if (!style.empty()) {
        s += " style=\"" + style + "\"";
    }
    s += '>';
    AppendLines(s, lines, [&](size_t i) {
        return i > 0 && restBefore[i] >= 0
                   ? PageTurn(true, restBefore[i], paragraph.format.leftTwips, footerText_,
                              headerText_)
                   : std::string();
    });
    if (paragraph.pieces.empty()) {
        s += "<br>"; // an empty line keeps its height
    }
    s += "</p>\n";
    if (&s == &text_) {
        out_ << text_;
        text_.clear();
    }
}

void HtmlRenderer::OnPageBreak(bool inSubdoc)
{
    if (inSubdoc) {
        Sink() += "<hr class=\"page-break\">\n";
        return;
    }
    EnterBody();
    afterPageBreak_ = true;
    out_ << "<hr class=\"page-break\">\n";
    const int32_t rest = rule_.Left();
    if (rule_.EndsPageAtBreak()) {
        out_ << PageTurn(false, rest, 0, footerText_, headerText_) << '\n';
    }
}

void HtmlRenderer::OnGap(const host::Gap &gap)
{
    // This program's note, styled as the damage note, where the bytes were.
    EnterBody();
    CountNote(host::GapNote(gap));
    std::string s = "<p class=\"damage-note unreadable\">";
    text::AppendXmlEscaped(s, host::GapNote(gap), text::XmlMarkup::kQuotedText);
    s += "</p>\n";
    out_ << s;
}

// A note of this program's in the body: its lines count on the page, and a
// page that the note begins turns before it.
void HtmlRenderer::CountNote(const std::string &note)
{
    Paragraph p;
    p.pieces.push_back(Piece{false, 0, note});
    bool turned = false;
    int32_t rest = rule_.Left();
    for (const page::Line &l : page::BreakParagraph(p, geometry_)) {
        const int32_t left = rule_.Left();
        if (rule_.BeginsPage(l.height) && !turned) {
            turned = true;
            rest = left;
        }
    }
    if (turned) {
        out_ << PageTurn(false, rest, 0, footerText_, headerText_) << '\n';
    }
}

void HtmlRenderer::OnDocumentEnd(std::optional<int32_t> dataError)
{
    EnterBody();
    if (dataError) {
        CountNote(page::DamageNote(dataSize_));
        std::string s = "<p class=\"damage-note\">";
        text::AppendXmlEscaped(s, page::DamageNote(dataSize_), text::XmlMarkup::kQuotedText);
        s += "</p>\n";
        out_ << s;
    }
    // The last page's blank rest, so that its footer stands where printed.
    if (rule_.LastPageOpen() && rule_.Left() > 0) {
        out_ << "<div class=\"sheet-rest\" aria-hidden=\"true\" style=\"height:"
             << Ems(int64_t{rule_.Left()} * page::kTwipsPerLine) << "\"></div>\n";
    }
    out_ << "</main>\n</td></tr></tbody></table>\n";
    if (!footer_.empty()) {
        out_ << "<footer class=\"running\">\n" << footer_ << "</footer>\n";
    }
    out_ << "</article>\n</body>\n</html>\n";
    out_.flush();
}

} // namespace pfs::render
