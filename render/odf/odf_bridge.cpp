#include "odf_bridge.h"

#include "page/centred_lines.h"
#include "page/line_breaker.h"
#include "text/utf8.h"
#include "text/xml_escape.h"
#include "xml_stream.h"

#include <algorithm>
#include <limits>

namespace pfs::render {

namespace {

// What libodfgen holds until the end of the document: per byte of text and
// per tab (an element pair) as the output types' estimate has them (peak
// memory measured with bench/), and per paragraph or styled stretch an
// allowance for an element with its property list.
constexpr uint64_t kHeldPerByte = 24;
constexpr uint64_t kHeldPerTab = 440;
constexpr uint64_t kHeldPerElement = 600;

} // namespace

namespace {

using librevenge::RVNGPropertyList;
using librevenge::RVNGPropertyListVector;

constexpr uint8_t Bit(host::Attribute a)
{
    return static_cast<uint8_t>(1u << static_cast<int>(a));
}

constexpr uint8_t kUnnamedFlags =
    Bit(host::Attribute::Flag04) | Bit(host::Attribute::Flag08) | Bit(host::Attribute::Flag10);

double Inches(int64_t twips)
{
    return static_cast<double>(twips) / kTwipsPerInch;
}

// The character a decimal stop aligns on; '.' when the stop names none that
// can stand in a document.
std::string DecimalChar(char32_t c)
{
    const bool usable = c > 0x20 && c != 0x7F && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF) &&
                        c != 0xFFFE && c != 0xFFFF;
    if (!usable) {
        return ".";
    }
    std::string s;
    text::AppendUtf8(s, c);
    return s;
}

// The three attributes the formats do not name travel as character styles
// named after their flags, which a reader of the document can see and give
// a look of its own; they carry the look the PDF gives them.
std::string UnnamedStyleName(uint8_t attributes)
{
    std::string name = "PFS";
    static constexpr struct {
        host::Attribute attribute;
        const char *word;
    } kWords[] = {
        {host::Attribute::Bold, " bold"},        {host::Attribute::Underline, " underline"},
        {host::Attribute::Flag04, " flag 0x04"}, {host::Attribute::Flag08, " flag 0x08"},
        {host::Attribute::Flag10, " flag 0x10"},
    };
    for (const auto &w : kWords) {
        if ((attributes & Bit(w.attribute)) != 0) {
            name += w.word;
        }
    }
    return name;
}

RVNGPropertyList SpanProps(uint8_t attributes)
{
    RVNGPropertyList p;
    p.insert("style:font-name", kFontName);
    p.insert("fo:font-size", kFontPoints, librevenge::RVNG_POINT);
    if ((attributes & Bit(host::Attribute::Bold)) != 0) {
        p.insert("fo:font-weight", "bold");
    }
    if ((attributes & Bit(host::Attribute::Underline)) != 0) {
        p.insert("style:text-underline-type", "single");
        p.insert("style:text-underline-style", "solid");
        p.insert("style:text-underline-width", "auto");
        p.insert("style:text-underline-color", "font-color");
    }
    if ((attributes & kUnnamedFlags) != 0) {
        p.insert("style:display-name", UnnamedStyleName(attributes).c_str());
    }
    // The look the PDF gives them: 0x04 a dotted line below (the underline
    // takes its place where both are on), 0x08 a line above, 0x10 a light
    // grey shading.
    if ((attributes & Bit(host::Attribute::Flag04)) != 0 &&
        (attributes & Bit(host::Attribute::Underline)) == 0) {
        p.insert("style:text-underline-type", "single");
        p.insert("style:text-underline-style", "dotted");
        p.insert("style:text-underline-width", "auto");
        p.insert("style:text-underline-color", "font-color");
    }
    if ((attributes & Bit(host::Attribute::Flag08)) != 0) {
        p.insert("style:text-overline-type", "single");
        p.insert("style:text-overline-style", "solid");
        p.insert("style:text-overline-width", "auto");
        p.insert("style:text-overline-color", "font-color");
    }
    if ((attributes & Bit(host::Attribute::Flag10)) != 0) {
        p.insert("fo:background-color", "#d9d9d9");
    }
    return p;
}

} // namespace

OdfBridge::OdfBridge(librevenge::RVNGTextInterface &out, bool dropCommands)
    : out_(out), dropCommands_(dropCommands)
{
}

bool OdfBridge::Accepting()
{
    if (state_ == State::Finished) {
        return false;
    }
    if (state_ == State::Idle) {
        out_.startDocument(RVNGPropertyList());
        state_ = State::Open;
    }
    return true;
}

// The running lines are known when the body begins; the header and footer
// stand in the top and bottom margins, so the page's own margins are what
// is left of one inch above and below them and their gap of one line.
void OdfBridge::OpenPageSpan()
{
    if (spanOpen_) {
        return;
    }
    spanOpen_ = true;
    const page::PageGeometry &g = geometry_;
    const int64_t line = page::kTwipsPerLine;
    // The running lines (a paragraph may be several) and their blank line
    // of gap.
    const auto band = [&](const std::vector<Paragraph> &paragraphs) {
        int64_t lines = 0;
        for (const Paragraph &p : paragraphs) {
            lines += int64_t(LinesOf(p).size());
        }
        return paragraphs.empty() ? int64_t{0} : lines * line + line;
    };
    RVNGPropertyList page;
    page.insert("fo:page-width", Inches(g.paperWidthTwips));
    page.insert("fo:page-height", Inches(g.paperHeightTwips));
    page.insert("fo:margin-left", Inches(g.LeftMarginTwips()));
    page.insert("fo:margin-right", Inches(std::max<int64_t>(0, g.RightMarginTwips())));
    page.insert("fo:margin-top", Inches(std::max<int64_t>(0, g.topMarginTwips - band(header_))));
    page.insert("fo:margin-bottom",
                Inches(std::max<int64_t>(0, g.bottomMarginTwips - band(footer_))));
    out_.openPageSpan(page);
}

void OdfBridge::DocumentBegin(const host::DocumentInfo &info)
{
    layout_ = info.layout;
    dataSize_ = info.dataSize;
    geometry_ = page::GeometryOf(layout_);
    Accepting();
}

void OdfBridge::TabStops(const std::vector<host::TabStop> &stops)
{
    if (Accepting()) {
        props_.tabStops = stops;
    }
}

void OdfBridge::AttributeChange(host::Attribute attribute, bool on)
{
    if (!Accepting() || static_cast<int>(attribute) >= host::kAttributeCount) {
        return;
    }
    if (on) {
        attributes_ |= Bit(attribute);
    } else {
        attributes_ &= static_cast<uint8_t>(~Bit(attribute));
    }
}

void OdfBridge::ParagraphAlignment(host::Alignment alignment)
{
    if (Accepting()) {
        props_.alignment = alignment;
    }
}

void OdfBridge::Indent(int32_t leftTwips, int32_t firstLineTwips)
{
    if (Accepting()) {
        props_.leftTwips = leftTwips;
        props_.firstLineTwips = firstLineTwips;
    }
}

void OdfBridge::LineSpacing(int32_t twips)
{
    if (Accepting()) {
        props_.lineSpacingTwips = twips;
    }
}

void OdfBridge::Text(std::string_view utf8)
{
    if (!Accepting() || utf8.empty()) {
        return;
    }
    // libodfgen takes UTF-8 on trust: what XML cannot hold is mended first.
    Append(text::XmlEscaped(utf8, text::XmlMarkup::kNone));
}

void OdfBridge::Tab()
{
    if (Accepting()) {
        Append("\t");
    }
}

void OdfBridge::Append(std::string_view text)
{
    std::vector<Piece> &pending = Pending();
    if (pending.empty() || pending.back().attributes != attributes_) {
        pending.push_back(Piece{attributes_, {}});
        held_ += kHeldPerElement;
    }
    pending.back().text += text;
    held_ += text == "\t" ? kHeldPerTab : text.size() * kHeldPerByte;
}

void OdfBridge::PageBreak()
{
    if (!Accepting()) {
        return;
    }
    // The break ends the paragraph it falls in; the text after it starts
    // the next page. Inside a running header it can only end the line.
    if (!Pending().empty()) {
        EndParagraph();
    }
    if (!inSubdoc_) {
        breakPending_ = true;
        afterPageBreak_ = true;
    }
}

void OdfBridge::SubdocBegin(uint32_t)
{
    if (!Accepting()) {
        return;
    }
    const bool footer = geometry_.fromDocument && layout_ &&
                        host::KindOfRunning(*layout_, subdocs_) == host::RunningKind::Footer;
    ++subdocs_;
    running_ = footer ? &footer_ : &header_;
    // A running header or footer ends the line it interrupts, as in the
    // text output.
    if (!Pending().empty()) {
        EndParagraph();
    }
    inSubdoc_ = true;
}

void OdfBridge::SubdocEnd()
{
    if (!Accepting() || !inSubdoc_) {
        return;
    }
    if (!subdocPending_.empty()) {
        EndParagraph();
    }
    inSubdoc_ = false;
}

void OdfBridge::ParagraphEnd()
{
    if (Accepting()) {
        EndParagraph();
    }
}

void OdfBridge::DocumentEnd()
{
    Finish();
}

void OdfBridge::DataError(int32_t)
{
    if (!Accepting()) {
        return;
    }
    damaged_ = true;
    Finish();
}

void OdfBridge::Gap(const host::Gap &gap)
{
    if (!Accepting()) {
        return;
    }
    if (!bodyPending_.empty()) {
        EndParagraph();
    }
    Paragraph note{ParagraphProps{}, breakPending_, {}, false, true};
    breakPending_ = false;
    note.props.lineSpacingTwips = page::kTwipsPerLine;
    note.pieces.push_back(Piece{0, host::GapNote(gap)});
    WriteParagraph(note);
    if (!firstGap_) {
        firstGap_ = gap;
    }
}

std::string OdfBridge::DamageDescription() const
{
    if (damaged_) {
        return page::DamageNote(dataSize_);
    }
    return firstGap_ ? host::GapNote(*firstGap_) : std::string();
}

void OdfBridge::EndParagraph()
{
    held_ += kHeldPerElement;
    if (inSubdoc_) {
        running_->push_back(Paragraph{props_, false, std::move(subdocPending_), false, false});
        subdocPending_.clear();
        props_.leftTwips = 0;
        props_.firstLineTwips = 0;
        return;
    }
    WriteParagraph(
        Paragraph{props_, breakPending_, std::move(bodyPending_), afterPageBreak_, false});
    bodyPending_.clear();
    breakPending_ = false;
    afterPageBreak_ = false;
    // Indentation is the ended paragraph's own (see host::Sink::Indent).
    props_.leftTwips = 0;
    props_.firstLineTwips = 0;
}

void OdfBridge::Finish()
{
    if (!Accepting()) {
        return;
    }
    // A line cut short by the end of the data is still a line of the
    // document; a page break with nothing after it starts no page.
    if (inSubdoc_ && !subdocPending_.empty()) {
        EndParagraph();
    }
    inSubdoc_ = false;
    if (!bodyPending_.empty()) {
        EndParagraph();
    }
    if (damaged_) {
        Paragraph note{ParagraphProps{}, false, {}, false, true};
        note.props.lineSpacingTwips = page::kTwipsPerLine;
        note.pieces.push_back(Piece{0, page::DamageNote(dataSize_)});
        WriteParagraph(note);
    }
    OpenPageSpan();
    // The gap of one line between the running lines and the body is a blank
    // line of their own (an office suite drops the room below a header's
    // last paragraph).
    Paragraph gap{ParagraphProps{}, false, {}, false, false};
    gap.props.lineSpacingTwips = page::kTwipsPerLine;
    if (!header_.empty()) {
        header_.push_back(gap);
        RVNGPropertyList h;
        h.insert("librevenge:occurrence", "all");
        out_.openHeader(h);
        for (const Paragraph &p : header_) {
            WriteParagraph(p);
        }
        out_.closeHeader();
        header_.clear();
    }
    if (!footer_.empty()) {
        footer_.insert(footer_.begin(), gap);
        RVNGPropertyList f;
        f.insert("librevenge:occurrence", "all");
        out_.openFooter(f);
        for (const Paragraph &p : footer_) {
            WriteParagraph(p);
        }
        out_.closeFooter();
        footer_.clear();
    }
    out_.closePageSpan();
    if (damaged_ || firstGap_) {
        // The metadata say it too, for a reader that looks there: the
        // keyword "damaged" and the note, with the byte where the data ends
        // (or the first unreadable range), as the description. (The
        // generator writes each key as an element of its own, so only the
        // standard ones will do.)
        RVNGPropertyList meta;
        meta.insert("meta:keyword", "damaged");
        meta.insert("dc:description", DamageDescription().c_str());
        out_.setDocumentMetaData(meta);
    }
    out_.endDocument();
    state_ = State::Finished;
}

void OdfBridge::WriteParagraph(const Paragraph &paragraph)
{
    OpenPageSpan();
    const ParagraphProps &pp = paragraph.props;
    RVNGPropertyList p;
    p.insert("fo:text-align", std::string(host::AlignmentName(pp.alignment)).c_str());
    // The events give both indents from the same origin; the document wants
    // the first line's as an offset from the left one.
    // A centred line is placed by the width alone (page/centred_lines.h).
    const bool indented = !page::IndentsIgnored(pp.alignment);
    const int32_t left = indented ? pp.leftTwips : 0;
    p.insert("fo:margin-left", Inches(left));
    p.insert("fo:text-indent", Inches(indented ? int64_t{pp.firstLineTwips} - pp.leftTwips : 0));
    // Every line a fixed height, the running lines' too: six lines to the
    // inch, so that a page holds the lines the page model gives it. A
    // double-spaced line is a line and a blank one below it, as printed: a
    // second line break between its lines, the space below the last.
    p.insert("fo:line-height", Inches(page::kTwipsPerLine));
    if (!pp.tabStops.empty()) {
        // Stops are measured from the left edge of the text, the document's
        // from the paragraph's left indent.
        // Stops count from the left margin; one left of it is dropped.
        const int64_t origin = geometry_.fromDocument ? geometry_.LeftMarginTwips() : 0;
        RVNGPropertyListVector stops;
        for (const host::TabStop &t : pp.tabStops) {
            if (t.positionTwips < origin) {
                continue;
            }
            RVNGPropertyList s;
            s.insert("style:position", Inches(int64_t{t.positionTwips} - origin - left));
            if (t.decimal) {
                s.insert("style:type", "char");
                s.insert("style:char", DecimalChar(t.alignChar).c_str());
            } else {
                s.insert("style:type", "left");
            }
            stops.append(s);
        }
        p.insert("style:tab-stops", stops);
    }
    const std::vector<page::Line> lines = LinesOf(paragraph);
    bool first = true;
    for (const page::LineGroup &group : page::CentredLineGroups(lines, geometry_)) {
        RVNGPropertyList g = p;
        if (paragraph.breakBefore && first) {
            g.insert("fo:break-before", "page");
        }
        first = false;
        if (group.end > group.begin && lines[group.end - 1].height > 1) {
            g.insert("fo:margin-bottom",
                     Inches(int64_t{lines[group.end - 1].height - 1} * page::kTwipsPerLine));
        }
        if (group.rightIndentTwips != 0) {
            g.insert("fo:margin-right", Inches(group.rightIndentTwips));
        }
        out_.openParagraph(g);
        WriteLines(paragraph, lines, group);
        out_.closeParagraph();
    }
}

std::vector<page::Line> OdfBridge::LinesOf(const Paragraph &paragraph) const
{
    // The page model's view of the paragraph: its pieces, tabs apart.
    render::Paragraph model;
    model.format.alignment = paragraph.props.alignment;
    model.format.leftTwips = paragraph.props.leftTwips;
    model.format.firstLineTwips = paragraph.props.firstLineTwips;
    model.format.lineSpacingTwips = paragraph.props.lineSpacingTwips.value_or(page::kTwipsPerLine);
    model.tabStops = paragraph.props.tabStops;
    for (const Piece &piece : paragraph.pieces) {
        size_t start = 0;
        for (size_t i = 0; i <= piece.text.size(); ++i) {
            if (i == piece.text.size() || piece.text[i] == '\t') {
                if (i > start) {
                    model.pieces.push_back(render::Piece{false, piece.attributes,
                                                         piece.text.substr(start, i - start)});
                }
                if (i < piece.text.size()) {
                    model.pieces.push_back(render::Piece{true, piece.attributes, {}});
                }
                start = i + 1;
            }
        }
    }
    // The damage note is this program's text, not the document's: the office
    // suite breaks it.
    page::PageGeometry geometry = geometry_;
    if (paragraph.damageNote) {
        geometry.textColumns = std::numeric_limits<int32_t>::max() / 2;
    }
    return page::BreakParagraph(model, geometry, {dropCommands_, paragraph.afterPageBreak});
}

void OdfBridge::WriteLines(const Paragraph &paragraph,
                           const std::vector<page::Line> &lines,
                           const page::LineGroup &group)
{
    // Runs of spaces go as they stand: the stream writes them so that a
    // reader keeps every one (xml_stream.h).
    // Neighbouring runs of one style share a span: the page model cuts a
    // run at every tab, and a span each (its element, attributes and
    // property list, all kept by libodfgen until the document's end) made a
    // paragraph of tabs cost about four times the memory.
    for (size_t l = group.begin; l < group.end; ++l) {
        const std::vector<page::Run> &runs = lines[l].runs;
        for (size_t r = 0; r < runs.size(); ++r) {
            const page::Run &run = runs[r];
            const bool opens = r == 0 || runs[r - 1].attributes != run.attributes ||
                               runs[r - 1].command != run.command;
            if (opens) {
                RVNGPropertyList props = SpanProps(run.attributes);
                if (run.command) {
                    props.insert("style:display-name", "PFS command");
                    props.insert("fo:color", "#777777");
                }
                if (paragraph.damageNote) {
                    props.insert("fo:font-style", "italic");
                    props.insert("fo:color", "#aa0000");
                }
                out_.openSpan(props);
            }
            if (run.tab) {
                out_.insertTab();
            } else if (!run.text.empty()) {
                out_.insertText(run.text.c_str());
            }
            const bool closes = r + 1 == runs.size() || runs[r + 1].attributes != run.attributes ||
                                runs[r + 1].command != run.command;
            if (closes) {
                out_.closeSpan();
            }
        }
        if (l + 1 < group.end) {
            // The space the line broke at is left out: an office suite does
            // not let a space hang before a line break, and a full line would
            // not fit with it.
            for (int32_t h = 0; h < std::max(1, lines[l].height); ++h) {
                out_.insertLineBreak();
            }
        }
    }
}

} // namespace pfs::render
