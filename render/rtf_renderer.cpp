#include "rtf_renderer.h"

#include "page/centred_lines.h"
#include "text/utf8.h"

#include <algorithm>
#include <string>

namespace pfs::render {
namespace {

// Character style numbers: 10 is the default font's, 11 to 17 the
// combinations of the three unnamed flags.
constexpr int kFirstFlagStyle = 10;
// The character style of embedded commands.
constexpr int kCommandStyle = 18;

int UnnamedFlags(AttributeSet set)
{
    return (Has(set, host::Attribute::Flag04) ? 1 : 0) |
           (Has(set, host::Attribute::Flag08) ? 2 : 0) |
           (Has(set, host::Attribute::Flag10) ? 4 : 0);
}

// Named as the OpenDocument output names them: "PFS flag 0x04 flag 0x08".
std::string FlagStyleName(int flags)
{
    std::string name = "PFS";
    for (auto [bit, flag] :
         {std::pair{1, " flag 0x04"}, std::pair{2, " flag 0x08"}, std::pair{4, " flag 0x10"}}) {
        if ((flags & bit) != 0) {
            name += flag;
        }
    }
    return name;
}

void AppendUnit(std::string &out, int32_t unit)
{
    out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(unit))) + '?';
}

// The look the PDF gives the unnamed flags, as far as RTF has words for it:
// 0x04 a dotted underline (the underline takes its place where both are
// on), 0x10 a light grey shading (colour 2); RTF has no line above for
// 0x08, which keeps its style alone.
std::string FlagLook(AttributeSet set)
{
    std::string words;
    if (Has(set, host::Attribute::Flag04) && !Has(set, host::Attribute::Underline)) {
        words += "\\uld";
    }
    if (Has(set, host::Attribute::Flag10)) {
        words += "\\chcbpat2";
    }
    return words;
}

std::string_view AlignmentWord(host::Alignment a)
{
    switch (a) {
    case host::Alignment::Right:
        return "\\qr";
    case host::Alignment::Center:
        return "\\qc";
    case host::Alignment::Left:
        break;
    }
    return "\\ql";
}

} // namespace

void AppendRtfEscaped(std::string &out, std::string_view utf8)
{
    // Printable ASCII other than the three RTF specials stands as it is:
    // copied in spans, not decoded and appended character by character.
    size_t plain = 0; // start of the bytes not yet copied
    size_t pos = 0;
    while (pos < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[pos]);
        if (b >= 0x20 && b < 0x7F && b != '\\' && b != '{' && b != '}') {
            ++pos;
            continue;
        }
        out.append(utf8.data() + plain, pos - plain);
        const char32_t c = text::NextCodePoint(utf8, pos);
        plain = pos;
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            AppendUnit(out, text::kReplacementChar); // never a control word by accident
        } else if (c < 0x10000) {
            AppendUnit(out, static_cast<int32_t>(c));
        } else {
            const char32_t v = c - 0x10000;
            AppendUnit(out, static_cast<int32_t>(0xD800 + (v >> 10)));
            AppendUnit(out, static_cast<int32_t>(0xDC00 + (v & 0x3FF)));
        }
    }
    out.append(utf8.data() + plain, pos - plain);
}

RtfRenderer::RtfRenderer(std::ostream &out, bool dropCommands)
    : out_(out), dropCommands_(dropCommands)
{
}

void RtfRenderer::OnDocumentBegin(const host::DocumentInfo &info)
{
    layout_ = info.layout;
    dataSize_ = info.dataSize;
    geometry_ = page::GeometryOf(layout_);
    // Courier New 12pt: ten characters to the inch, as the documents were
    // written for.
    std::string s = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                    "{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\n"
                    "{\\colortbl;\\red119\\green119\\blue119;\\red217\\green217\\blue217;}\n"
                    "{\\stylesheet{\\s0\\f0\\fs24 Normal;}"
                    "{\\*\\cs10\\additive\\f0\\fs24 Default Paragraph Font;}";
    for (int flags = 1; flags <= 7; ++flags) {
        s += "{\\*\\cs" + std::to_string(kFirstFlagStyle + flags) +
             "\\additive\\sbasedon10\\f0\\fs24 " + FlagStyleName(flags) + ";}";
    }
    s += "{\\*\\cs" + std::to_string(kCommandStyle) +
         "\\additive\\sbasedon10\\f0\\fs24\\cf1 PFS command;}";
    s += "}\n{\\*\\generator pfsconv;}";
    if (!info.formatName.empty()) {
        s += "{\\info{\\doccomm ";
        AppendRtfEscaped(s, info.formatName);
        s += "}}";
    }
    const page::PageGeometry &g = geometry_;
    s += "\n\\paperw" + std::to_string(g.paperWidthTwips) + "\\paperh" +
         std::to_string(g.paperHeightTwips) + "\\margl" + std::to_string(g.LeftMarginTwips()) +
         "\\margr" + std::to_string(std::max(0, g.RightMarginTwips())) + "\\margt" +
         std::to_string(g.topMarginTwips) + "\\margb" + std::to_string(g.bottomMarginTwips);
    s += "\n\\deftab720\\f0\\fs24\n";
    out_ << s;
}

// The section's running lines, once the body begins: the header ends one
// blank line above the top margin, the footer begins one below the bottom
// margin's start.
void RtfRenderer::LeaveHeader()
{
    if (bodyStarted_) {
        return;
    }
    bodyStarted_ = true;
    running_ = nullptr;
    const int32_t line = page::kTwipsPerLine;
    const int32_t headerY = std::max(0, geometry_.topMarginTwips - line * (headerLines_ + 1));
    const int32_t footerY = std::max(0, geometry_.bottomMarginTwips - line * (footerLines_ + 1));
    std::string s =
        "\\sectd\\headery" + std::to_string(headerY) + "\\footery" + std::to_string(footerY) + "\n";
    if (!header_.empty()) {
        s += "{\\header " + header_ + "}\n";
    }
    if (!footer_.empty()) {
        s += "{\\footer " + footer_ + "}\n";
    }
    out_ << s;
    header_.clear();
    footer_.clear();
}

void RtfRenderer::OnSubdocBegin(uint32_t /*number*/)
{
    // The running lines belong to the section's formatting before its text;
    // lines delivered after the body began stand as ordinary paragraphs.
    const bool footer = geometry_.fromDocument && layout_ &&
                        host::KindOfRunning(*layout_, subdocs_) == host::RunningKind::Footer;
    ++subdocs_;
    if (!bodyStarted_) {
        running_ = footer ? &footer_ : &header_;
    }
}

void RtfRenderer::OnSubdocEnd()
{
    running_ = nullptr;
}

std::string RtfRenderer::ParagraphText(const Paragraph &paragraph,
                                       const std::vector<page::Line> &lines)
{
    std::string s;
    for (const page::LineGroup &group : page::CentredLineGroups(lines, geometry_)) {
        s += GroupText(paragraph, lines, group);
    }
    return s;
}

std::string RtfRenderer::GroupText(const Paragraph &paragraph,
                                   const std::vector<page::Line> &lines,
                                   const page::LineGroup &group)
{
    const ParagraphFormat &f = paragraph.format;
    std::string s = "\\pard\\plain\\s0\\f0\\fs24";
    s += AlignmentWord(f.alignment);
    const bool indented = !page::IndentsIgnored(f.alignment);
    const int32_t left = indented ? f.leftTwips : 0;
    s += "\\li" + std::to_string(left);
    const int64_t firstOffset = paragraph.continuation || !indented
                                    ? 0
                                    : static_cast<int64_t>(f.firstLineTwips) - f.leftTwips;
    s += "\\fi" + std::to_string(firstOffset);
    if (group.rightIndentTwips != 0) {
        s += "\\ri" + std::to_string(group.rightIndentTwips);
    }
    // Exact spacing (a negative \sl): six lines to the inch, as printed. A
    // double-spaced line is a line and a blank one below it: a second \line
    // between its lines, the space below the last (\sa).
    s += "\\sl-" + std::to_string(page::kTwipsPerLine) + "\\slmult0";
    if (group.end > group.begin && lines[group.end - 1].height > 1) {
        s += "\\sa" + std::to_string((lines[group.end - 1].height - 1) * page::kTwipsPerLine);
    }
    // Stops count from the left margin; one left of it is dropped.
    const int32_t origin = geometry_.fromDocument ? geometry_.LeftMarginTwips() : 0;
    for (const host::TabStop &stop : paragraph.tabStops) {
        const int32_t at = stop.positionTwips - origin;
        if (at <= 0) {
            continue; // a stop at the edge does nothing and some readers reject it
        }
        s += stop.decimal ? "\\tqdec\\tx" : "\\tx";
        s += std::to_string(at);
    }
    s += '\n';
    for (size_t i = group.begin; i < group.end; ++i) {
        for (const page::Run &run : lines[i].runs) {
            // Each run in a group of its own, so that its attributes end with it.
            std::string words;
            if (run.command) {
                words += "\\cs" + std::to_string(kCommandStyle) + "\\cf1";
            }
            if (const int flags = UnnamedFlags(run.attributes); flags != 0) {
                words += "\\cs" + std::to_string(kFirstFlagStyle + flags);
                words += FlagLook(run.attributes);
            }
            if (Has(run.attributes, host::Attribute::Bold)) {
                words += "\\b";
            }
            if (Has(run.attributes, host::Attribute::Underline)) {
                words += "\\ul";
            }
            if (run.tab) {
                words += "\\tab";
            }
            s += '{' + words;
            if (!run.tab) {
                if (!words.empty()) {
                    s += ' '; // ends the last control word; not part of the text
                }
                AppendRtfEscaped(s, run.text);
            }
            s += '}';
        }
        if (i + 1 < group.end) {
            // The space the line broke at is left out: an office suite does
            // not let a space hang before a line break, and a full line would
            // not fit with it.
            for (int32_t h = 0; h < std::max(1, lines[i].height); ++h) {
                s += "\\line ";
            }
        }
    }
    s += "\\par\n";
    return s;
}

void RtfRenderer::OnParagraph(const Paragraph &paragraph)
{
    if (!paragraph.inSubdoc || bodyStarted_) {
        LeaveHeader();
    }
    const bool body = !paragraph.inSubdoc;
    const std::vector<page::Line> lines =
        page::BreakParagraph(paragraph, geometry_, {dropCommands_, body && afterPageBreak_});
    if (body) {
        afterPageBreak_ = false;
    }
    if (lines.empty()) {
        return; // nothing but dropped commands
    }
    if (running_ != nullptr) {
        *running_ += ParagraphText(paragraph, lines);
        (running_ == &footer_ ? footerLines_ : headerLines_) += int(lines.size());
        return;
    }
    std::string s;
    if (pageBreakPending_) {
        s += "\\page\n";
        pageBreakPending_ = false;
    }
    s += ParagraphText(paragraph, lines);
    out_ << s;
}

void RtfRenderer::OnPageBreak(bool inSubdoc)
{
    // A running line has no pages of its own to break.
    if (inSubdoc && !bodyStarted_) {
        return;
    }
    LeaveHeader();
    afterPageBreak_ = true;
    if (pageBreakPending_) {
        out_ << "\\page\n"; // two breaks in a row leave an empty page
    }
    pageBreakPending_ = true;
}

void RtfRenderer::OnGap(const host::Gap &gap)
{
    // This program's note, styled as the damage note, where the bytes were.
    LeaveHeader();
    std::string s;
    if (pageBreakPending_) {
        s += "\\page\n";
        pageBreakPending_ = false;
    }
    s += "\\pard\\plain\\s0\\f0\\fs24\\ql{\\i\\cf1 ";
    AppendRtfEscaped(s, host::GapNote(gap));
    s += "}\\par\n";
    out_ << s;
}

void RtfRenderer::OnDocumentEnd(std::optional<int32_t> dataError)
{
    LeaveHeader();
    if (pageBreakPending_) {
        out_ << "\\page\n\\pard\\plain\\s0\\f0\\fs24\\par\n";
        pageBreakPending_ = false;
    }
    if (dataError) {
        std::string s = "\\pard\\plain\\s0\\f0\\fs24\\ql{\\i\\cf1 ";
        AppendRtfEscaped(s, page::DamageNote(dataSize_));
        s += "}\\par\n";
        out_ << s;
    }
    out_ << "}\n";
    out_.flush();
}

} // namespace pfs::render
