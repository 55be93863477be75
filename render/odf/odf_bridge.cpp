#include "odf_bridge.h"

#include "render/utf8.h"
#include "xml_stream.h"

namespace pfs::render {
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
    AppendUtf8(s, c);
    return s;
}

// The three attributes the formats do not name have no look to give them;
// they travel as character styles named after their flags, which a reader
// of the document can see and give a look of its own.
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
    return p;
}

} // namespace

OdfBridge::OdfBridge(librevenge::RVNGTextInterface &out) : out_(out)
{
}

bool OdfBridge::Accepting()
{
    if (state_ == State::Finished) {
        return false;
    }
    if (state_ == State::Idle) {
        out_.startDocument(RVNGPropertyList());
        RVNGPropertyList page;
        page.insert("fo:page-width", 8.5);
        page.insert("fo:page-height", 11.0);
        page.insert("fo:margin-left", 1.0);
        page.insert("fo:margin-right", 1.0);
        page.insert("fo:margin-top", 1.0);
        page.insert("fo:margin-bottom", 1.0);
        out_.openPageSpan(page);
        state_ = State::Open;
    }
    return true;
}

void OdfBridge::DocumentBegin(const host::DocumentInfo &)
{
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
    Append(MendedText(utf8));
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
    }
    pending.back().text += text;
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
    }
}

void OdfBridge::SubdocBegin(uint32_t)
{
    if (!Accepting()) {
        return;
    }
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
    Finish();
}

void OdfBridge::EndParagraph()
{
    if (inSubdoc_) {
        header_.push_back(Paragraph{props_, false, std::move(subdocPending_)});
        subdocPending_.clear();
        props_.leftTwips = 0;
        props_.firstLineTwips = 0;
        return;
    }
    WriteParagraph(Paragraph{props_, breakPending_, std::move(bodyPending_)});
    bodyPending_.clear();
    breakPending_ = false;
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
    if (!header_.empty()) {
        out_.openHeader(RVNGPropertyList());
        for (const Paragraph &p : header_) {
            WriteParagraph(p);
        }
        out_.closeHeader();
        header_.clear();
    }
    out_.closePageSpan();
    out_.endDocument();
    state_ = State::Finished;
}

void OdfBridge::WriteParagraph(const Paragraph &paragraph)
{
    const ParagraphProps &pp = paragraph.props;
    RVNGPropertyList p;
    p.insert("fo:text-align", std::string(host::AlignmentName(pp.alignment)).c_str());
    // The events give both indents from the same origin; the document wants
    // the first line's as an offset from the left one.
    p.insert("fo:margin-left", Inches(pp.leftTwips));
    p.insert("fo:text-indent", Inches(int64_t{pp.firstLineTwips} - pp.leftTwips));
    if (pp.lineSpacingTwips) {
        p.insert("fo:line-height", Inches(*pp.lineSpacingTwips));
    }
    if (paragraph.breakBefore) {
        p.insert("fo:break-before", "page");
    }
    if (!pp.tabStops.empty()) {
        // Stops are measured from the left edge of the text, the document's
        // from the paragraph's left indent.
        RVNGPropertyListVector stops;
        for (const host::TabStop &t : pp.tabStops) {
            RVNGPropertyList s;
            s.insert("style:position", Inches(int64_t{t.positionTwips} - pp.leftTwips));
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
    out_.openParagraph(p);
    WritePieces(paragraph.pieces);
    out_.closeParagraph();
}

void OdfBridge::WritePieces(const std::vector<Piece> &pieces)
{
    // A document collapses runs of spaces and drops those at a paragraph's
    // start, so every space that follows a space, a tab or the start goes as
    // an explicit space. Inside one stretch of text that is libodfgen's
    // work: it writes the second and later spaces of a run as <text:s/>
    // when it writes the text, so the run stays in the one text event. Each
    // insertSpace() is an element kept until the document's end, two
    // objects per space, so only a space that starts a stretch (after the
    // paragraph's start, a tab or a space in the span before) is one.
    bool afterSpace = true;
    for (const Piece &piece : pieces) {
        out_.openSpan(SpanProps(piece.attributes));
        std::string chunk;
        const auto flush = [&] {
            if (!chunk.empty()) {
                out_.insertText(chunk.c_str());
                chunk.clear();
            }
        };
        for (char c : piece.text) {
            if (c == '\t') {
                flush();
                out_.insertTab();
                afterSpace = true;
            } else if (c == ' ' && afterSpace && chunk.empty()) {
                out_.insertSpace();
            } else {
                chunk += c;
                afterSpace = c == ' ';
            }
        }
        flush();
        out_.closeSpan();
    }
}

} // namespace pfs::render
