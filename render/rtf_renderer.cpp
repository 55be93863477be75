#include "rtf_renderer.h"

#include "utf8.h"

#include <string>

namespace pfs::render {
namespace {

// Character style numbers: 10 is the default font's, 11 to 17 the
// combinations of the three unnamed flags.
constexpr int kFirstFlagStyle = 10;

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
        const char32_t c = NextCodePoint(utf8, pos);
        plain = pos;
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            AppendUnit(out, kReplacementChar); // never a control word by accident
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

RtfRenderer::RtfRenderer(std::ostream &out) : out_(out) {}

void RtfRenderer::OnDocumentBegin(const host::DocumentInfo &info)
{
    // Courier New 12pt: ten characters to the inch, as the documents were
    // written for. No \margl etc.: the default margins stay.
    std::string s = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                    "{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\n"
                    "{\\stylesheet{\\s0\\f0\\fs24 Normal;}"
                    "{\\*\\cs10\\additive Default Paragraph Font;}";
    for (int flags = 1; flags <= 7; ++flags) {
        s += "{\\*\\cs" + std::to_string(kFirstFlagStyle + flags) + "\\additive\\sbasedon10 " +
             FlagStyleName(flags) + ";}";
    }
    s += "}\n{\\*\\generator pfsconv;}";
    if (!info.formatName.empty()) {
        s += "{\\info{\\doccomm ";
        AppendRtfEscaped(s, info.formatName);
        s += "}}";
    }
    s += "\n\\deftab720\\f0\\fs24\n";
    out_ << s;
}

void RtfRenderer::LeaveHeader()
{
    if (inHeader_) {
        out_ << "}\n";
        inHeader_ = false;
    }
    bodyStarted_ = true;
}

void RtfRenderer::OnSubdocBegin(uint32_t /*number*/)
{
    // The header belongs to the section's formatting before its text; lines
    // delivered after the body began stand as ordinary paragraphs.
    if (!bodyStarted_ && !inHeader_) {
        out_ << "{\\header ";
        inHeader_ = true;
    }
}

void RtfRenderer::OnSubdocEnd() {}

void RtfRenderer::OnParagraph(const Paragraph &paragraph)
{
    if (!paragraph.inSubdoc || bodyStarted_) {
        LeaveHeader();
    }
    const ParagraphFormat &f = paragraph.format;
    std::string s;
    if (pageBreakPending_ && !inHeader_) {
        s += "\\page\n";
        pageBreakPending_ = false;
    }
    s += "\\pard\\plain\\s0\\f0\\fs24";
    s += AlignmentWord(f.alignment);
    s += "\\li" + std::to_string(f.leftTwips);
    const int64_t firstOffset =
        paragraph.continuation ? 0 : static_cast<int64_t>(f.firstLineTwips) - f.leftTwips;
    s += "\\fi" + std::to_string(firstOffset);
    // Exact spacing (a negative \sl): six lines to the inch, as printed.
    s += "\\sl-" + std::to_string(f.lineSpacingTwips) + "\\slmult0";
    for (const host::TabStop &stop : paragraph.tabStops) {
        if (stop.positionTwips <= 0) {
            continue; // a stop at the edge does nothing and some readers reject it
        }
        s += stop.decimal ? "\\tqdec\\tx" : "\\tx";
        s += std::to_string(stop.positionTwips);
    }
    s += '\n';
    for (const Piece &piece : paragraph.pieces) {
        // Each run in a group of its own, so that its attributes end with it.
        std::string words;
        if (const int flags = UnnamedFlags(piece.attributes); flags != 0) {
            words += "\\cs" + std::to_string(kFirstFlagStyle + flags);
        }
        if (Has(piece.attributes, host::Attribute::Bold)) {
            words += "\\b";
        }
        if (Has(piece.attributes, host::Attribute::Underline)) {
            words += "\\ul";
        }
        if (piece.isTab) {
            words += "\\tab";
        }
        s += '{' + words;
        if (!piece.isTab) {
            if (!words.empty()) {
                s += ' '; // ends the last control word; not part of the text
            }
            AppendRtfEscaped(s, piece.text);
        }
        s += '}';
    }
    s += "\\par\n";
    out_ << s;
}

void RtfRenderer::OnPageBreak(bool inSubdoc)
{
    // A header has no pages of its own to break.
    if (inSubdoc && !bodyStarted_) {
        return;
    }
    LeaveHeader();
    if (pageBreakPending_) {
        out_ << "\\page\n"; // two breaks in a row leave an empty page
    }
    pageBreakPending_ = true;
}

void RtfRenderer::OnDocumentEnd(std::optional<int32_t> /*dataError*/)
{
    LeaveHeader();
    if (pageBreakPending_) {
        out_ << "\\page\n\\pard\\plain\\s0\\f0\\fs24\\par\n";
        pageBreakPending_ = false;
    }
    out_ << "}\n";
    out_.flush();
}

} // namespace pfs::render
