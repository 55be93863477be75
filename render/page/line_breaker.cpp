#include "page/line_breaker.h"

#include "host/command_text.h"
#include "page/tab_columns.h"
#include "text/utf8.h"

#include <algorithm>
#include <cstring>

namespace pfs::render::page {

namespace {

using text::NextCodePoint;

// Indentation beyond this many columns is taken as this many: no page is
// wider than a margin of 255 columns.
constexpr int32_t kMaxIndent = 1024;

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Code points of well-formed UTF-8: the bytes that start one.
int32_t CodePoints(std::string_view text)
{
    int32_t n = 0;
    for (const char c : text) {
        n += IsContinuation(c) ? 0 : 1;
    }
    return n;
}

// A stretch of the paragraph's text from begin to the next stretch's begin
// in one set of attributes, inside an embedded command or not.
struct Stretch {
    size_t begin = 0;
    AttributeSet attributes = 0;
    bool command = false;
};

// The paragraph's text as one string of well-formed UTF-8, a tab as '\t'
// (an ill-formed sequence as U+FFFD, as every output writes it), so that
// lines are found and placed by byte spans: one column per code point, and
// the text of a run appended whole.
struct ParagraphText {
    std::string bytes;
    std::vector<Stretch> stretches; // in order, the first at 0
    bool ascii = false;             // one byte a column

    // The stretch that holds byte pos.
    size_t StretchAt(size_t pos) const
    {
        const auto it = std::upper_bound(stretches.begin(), stretches.end(), pos,
                                         [](size_t p, const Stretch &s) { return p < s.begin; });
        return size_t(it - stretches.begin()) - 1;
    }
    size_t StretchEnd(size_t index) const
    {
        return index + 1 < stretches.size() ? stretches[index + 1].begin : bytes.size();
    }
    bool AnyCommand(size_t begin, size_t end) const
    {
        if (begin >= end) {
            return false;
        }
        for (size_t s = StretchAt(begin); s < stretches.size() && stretches[s].begin < end; ++s) {
            if (stretches[s].command) {
                return true;
            }
        }
        return false;
    }
};

// The end of the ASCII bytes from pos on, eight at a time where it can.
size_t AsciiEnd(std::string_view text, size_t pos)
{
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    for (uint64_t word = 0; pos + sizeof word <= text.size(); pos += sizeof word) {
        std::memcpy(&word, text.data() + pos, sizeof word);
        if ((word & kHighBits) != 0) {
            break;
        }
    }
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) {
        ++pos;
    }
    return pos;
}

// Appends text, each ill-formed sequence as U+FFFD.
void AppendWellFormed(std::string &out, std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t ascii = AsciiEnd(text, pos);
        out.append(text.data() + pos, ascii - pos);
        pos = ascii;
        if (pos == text.size()) {
            break;
        }
        size_t next = pos;
        NextCodePoint(text, next);
        // An ill-formed sequence is taken one byte at a time.
        if (next - pos == 1) {
            out += kReplacementUtf8;
        } else {
            out.append(text.data() + pos, next - pos);
        }
        pos = next;
    }
}

// Where the embedded commands stand, as [begin, end) bytes of text.
std::vector<std::pair<size_t, size_t>> CommandBytes(const std::string &text, bool afterPageBreak)
{
    std::vector<std::pair<size_t, size_t>> ranges;
    if (text.find('*') == std::string::npos) {
        return ranges; // every command starts with one
    }
    std::u32string codePoints;
    std::vector<size_t> offsets; // of each code point, and the end
    size_t pos = 0;
    while (pos < text.size()) {
        offsets.push_back(pos);
        codePoints += NextCodePoint(text, pos);
    }
    offsets.push_back(text.size());
    for (const host::CommandSpan &s : host::FindCommands(codePoints, afterPageBreak)) {
        ranges.emplace_back(offsets[s.begin], offsets[s.end]);
    }
    return ranges;
}

ParagraphText TextOf(const Paragraph &p, bool afterPageBreak)
{
    ParagraphText text;
    std::vector<Stretch> pieces;
    for (const Piece &piece : p.pieces) {
        const size_t begin = text.bytes.size();
        if (piece.isTab) {
            text.bytes += '\t';
        } else {
            AppendWellFormed(text.bytes, piece.text);
        }
        if (text.bytes.size() > begin) {
            pieces.push_back(Stretch{begin, piece.attributes, false});
        }
    }
    // The pieces' stretches cut where a command begins or ends.
    const std::vector<std::pair<size_t, size_t>> commands =
        CommandBytes(text.bytes, afterPageBreak);
    size_t c = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const size_t end = i + 1 < pieces.size() ? pieces[i + 1].begin : text.bytes.size();
        size_t pos = pieces[i].begin;
        while (pos < end) {
            while (c < commands.size() && commands[c].second <= pos) {
                ++c;
            }
            const bool inCommand = c < commands.size() && commands[c].first <= pos;
            const size_t next = std::min(
                end, inCommand ? commands[c].second
                               : (c < commands.size() ? commands[c].first : text.bytes.size()));
            text.stretches.push_back(Stretch{pos, pieces[i].attributes, inCommand});
            pos = next;
        }
    }
    if (text.stretches.empty()) {
        text.stretches.push_back(Stretch{});
    }
    text.ascii = AsciiEnd(text.bytes, 0) == text.bytes.size();
    return text;
}

// Whole columns only, the rest cut off: 800 twips give 5 columns. A negative indent becomes 0.
int32_t Columns(int32_t twips)
{
    return std::clamp(twips / kTwipsPerColumn, 0, kMaxIndent);
}

// The lines of the page a line takes for its spacing, rounded: at least
// one, and at most a page, since a line taller than a page has a page of its
// own anyway (a spacing of any size would otherwise make as many blank rows,
// line breaks or paragraphs of space in every output).
int32_t LinesTall(int32_t spacingTwips, int32_t bodyLines)
{
    const int64_t lines = (int64_t{spacingTwips} + kTwipsPerLine / 2) / kTwipsPerLine;
    return int32_t(std::clamp<int64_t>(lines, 1, std::max(1, bodyLines)));
}

// [begin, end) bytes of the text, and the indentation the line starts at.
struct Span {
    size_t begin = 0;
    size_t end = 0;
    int32_t indent = 0;
};

std::vector<Span>
Break(const std::string &text, bool ascii, int32_t firstIndent, int32_t restIndent, int32_t width)
{
    std::vector<Span> spans;
    spans.reserve(text.size() / size_t(std::max(1, width)) + 1);
    size_t start = 0;
    int32_t indent = firstIndent;
    constexpr size_t kNone = size_t(-1);
    size_t lastSpace = kNone; // a space that ends a line within the width
    size_t i = start;
    int64_t count = 0; // code points from start to i
    bool lineStart = true;
    const auto breakAt = [&](size_t end) {
        spans.push_back(Span{start, end, indent});
        start = end + 1; // past the space
        indent = restIndent;
        lastSpace = kNone;
        i = start;
        count = 0;
        lineStart = true;
    };
    while (i < text.size()) {
        if (ascii && lineStart) {
            // Every character that stands within the width keeps the line
            // going; of them, only the last space after the first column
            // matters, as where the line may break.
            lineStart = false;
            const size_t room = size_t(std::max<int64_t>(0, int64_t(width) - indent));
            const size_t within = std::min(text.size(), start + room);
            if (within > start + 1) {
                const size_t space =
                    std::string_view(text).substr(start + 1, within - start - 1).rfind(' ');
                if (space != std::string_view::npos) {
                    lastSpace = start + 1 + space;
                }
            }
            count = int64_t(within - start);
            i = within;
            continue;
        }
        const char c = text[i];
        if (IsContinuation(c)) {
            ++i; // the rest of the code point before
            continue;
        }
        const int64_t used = int64_t(indent) + count; // columns before this one
        if (c == ' ') {
            if (used <= width && count > 0) {
                lastSpace = i;
            } else if (used > width && count > 0) {
                breakAt(i); // an overlong word ends at its first space
                continue;
            }
        } else if (used + 1 > width && lastSpace != kNone) {
            breakAt(lastSpace);
            continue;
        } else if (used + 1 > width && indent < width) {
            // A word longer than the line is broken at the width, as an
            // office suite and a browser break it. (A line indented past
            // the width has no room to break in: its word runs over.)
            spans.push_back(Span{start, i, indent});
            start = i;
            indent = restIndent;
            count = 0;
            lineStart = true;
            continue;
        }
        ++i;
        ++count;
    }
    if (start < text.size() || spans.empty()) {
        spans.push_back(Span{start, text.size(), indent});
    }
    return spans;
}

// The columns of the text after the tab at index up to the next tab (or the
// line's end) that stand before its first alignChar (all, without one).
int32_t ColumnsBefore(const std::string &text, size_t index, size_t end, char32_t alignChar)
{
    int32_t n = 0;
    const std::string_view line(text.data(), end);
    for (size_t pos = index + 1; pos < end && text[pos] != '\t';) {
        if (NextCodePoint(line, pos) == alignChar) {
            break;
        }
        ++n;
    }
    return n;
}

// Appends text at column to the line's runs: to the last run where it goes
// on from it in the same style, else as a run of its own. runEnd is the
// column after the last run's text.
void AddText(std::vector<Run> &runs,
             int32_t &runEnd,
             int32_t column,
             std::string_view text,
             bool ascii,
             const Stretch &style)
{
    if (runs.empty() || runs.back().tab || runs.back().attributes != style.attributes ||
        runs.back().command != style.command || runEnd != column) {
        runs.push_back(Run{column, {}, style.attributes, style.command, false, 0});
    }
    runs.back().text.append(text);
    runEnd = column + (ascii ? int32_t(text.size()) : CodePoints(text));
}

bool OnlySpaces(const std::vector<Run> &runs)
{
    return std::all_of(runs.begin(), runs.end(), [](const Run &r) {
        return !r.tab && r.text.find_first_not_of(' ') == std::string::npos;
    });
}

// Leaves out the spaces that lead and trail a line's visible text.
void TrimSpaces(std::vector<Run> &runs)
{
    while (!runs.empty() && !runs.back().tab) {
        std::string &t = runs.back().text;
        const size_t last = t.find_last_not_of(' ');
        if (last != std::string::npos) {
            t.resize(last + 1);
            break;
        }
        runs.pop_back();
    }
    size_t first = 0;
    while (first < runs.size() && !runs[first].tab) {
        std::string &t = runs[first].text;
        const size_t lead = t.find_first_not_of(' ');
        if (lead != std::string::npos) {
            runs[first].column += int32_t(lead);
            t.erase(0, lead);
            break;
        }
        ++first;
    }
    runs.erase(runs.begin(), runs.begin() + std::ptrdiff_t(first));
}

Line Place(const ParagraphText &text,
           const Span &span,
           const std::vector<TabColumn> &tabs,
           const Paragraph &p,
           int32_t width,
           int32_t height,
           bool dropCommands)
{
    Line line;
    line.alignment = p.format.alignment;
    line.height = height;
    std::vector<Run> &runs = line.runs;
    int32_t column = span.indent;
    int32_t runEnd = 0;
    size_t s = text.StretchAt(span.begin);
    for (size_t pos = span.begin; pos < span.end;) {
        while (text.StretchEnd(s) <= pos) {
            ++s;
        }
        const Stretch &style = text.stretches[s];
        const size_t stretchEnd = std::min(text.StretchEnd(s), span.end);
        if (dropCommands && style.command) {
            pos = stretchEnd;
            continue;
        }
        if (text.bytes[pos] == '\t') {
            const TabTarget t = NextTab(tabs, column);
            int32_t target = t.column;
            if (t.decimal) {
                target = t.column - ColumnsBefore(text.bytes, pos, span.end, t.alignChar);
            }
            target = std::max(column, target);
            runs.push_back(Run{column, {}, style.attributes, style.command, true, target - column});
            column = target;
            ++pos;
            continue;
        }
        const void *tab = std::memchr(text.bytes.data() + pos, '\t', stretchEnd - pos);
        const size_t end = tab != nullptr
                               ? size_t(static_cast<const char *>(tab) - text.bytes.data())
                               : stretchEnd;
        AddText(runs, runEnd, column, std::string_view(text.bytes).substr(pos, end - pos),
                text.ascii, style);
        column = runEnd;
        pos = end;
    }
    if (dropCommands && OnlySpaces(runs) && text.AnyCommand(span.begin, span.end)) {
        runs.clear();
        return line; // emptied by dropped commands
    }
    if (p.format.alignment != host::Alignment::Left) {
        // Centred and right-aligned lines are placed by their visible text.
        TrimSpaces(runs);
        if (runs.empty()) {
            return line;
        }
        const Run &last = runs.back();
        const int32_t start = runs.front().column;
        const int32_t end =
            last.column + (last.tab ? std::max(1, last.tabWidth) : CodePoints(last.text));
        const int32_t room = std::max(0, width - (end - start));
        const int32_t shift =
            (p.format.alignment == host::Alignment::Center ? room / 2 : room) - start;
        for (Run &r : runs) {
            r.column += shift;
        }
    }
    return line;
}

} // namespace

std::vector<Line> BreakParagraph(const Paragraph &paragraph,
                                 const PageGeometry &geometry,
                                 const BreakOptions &options)
{
    const ParagraphText text = TextOf(paragraph, options.afterPageBreak);
    const int32_t restIndent = Columns(paragraph.format.leftTwips);
    const int32_t firstIndent =
        paragraph.continuation ? restIndent : Columns(paragraph.format.firstLineTwips);
    const std::vector<TabColumn> tabs = TabColumnsOf(paragraph.tabStops, geometry);
    const int32_t height = LinesTall(paragraph.format.lineSpacingTwips, geometry.bodyLines);
    const std::vector<Span> spans =
        Break(text.bytes, text.ascii, firstIndent, restIndent, geometry.textColumns);
    std::vector<Line> lines;
    lines.reserve(spans.size());
    for (const Span &span : spans) {
        Line line =
            Place(text, span, tabs, paragraph, geometry.textColumns, height, options.dropCommands);
        const bool onlyDropped =
            options.dropCommands && line.runs.empty() && text.AnyCommand(span.begin, span.end);
        // A line's break space is not part of it; an output that keeps the
        // text whole (HTML) puts it back at the line's end.
        line.brokenAtSpace = span.end < text.bytes.size() && text.bytes[span.end] == ' ';
        if (!onlyDropped) {
            lines.push_back(std::move(line));
        }
    }
    if (!lines.empty()) {
        lines.back().lastOfParagraph = true;
    }
    return lines;
}

} // namespace pfs::render::page
