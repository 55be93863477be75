#include "page/line_breaker.h"

#include "host/command_text.h"
#include "page/tab_columns.h"
#include "text/utf8.h"

#include <algorithm>

namespace pfs::render::page {

namespace {

// Indentation beyond this many columns is taken as this many: no page is
// wider than a margin of 255 columns.
constexpr int32_t kMaxIndent = 1024;

struct Cell {
    char32_t ch = 0; // U'\t' for a tab
    AttributeSet attributes = 0;
    bool command = false;
};

std::vector<Cell> CellsOf(const Paragraph &p, bool afterPageBreak)
{
    std::vector<Cell> cells;
    std::u32string text;
    for (const Piece &piece : p.pieces) {
        if (piece.isTab) {
            cells.push_back(Cell{U'\t', piece.attributes, false});
            text += U'\t';
            continue;
        }
        text::ForEachCodePoint(piece.text, [&](char32_t c) {
            cells.push_back(Cell{c, piece.attributes, false});
            text += c;
        });
    }
    for (const host::CommandSpan &s : host::FindCommands(text, afterPageBreak)) {
        for (size_t i = s.begin; i < s.end; ++i) {
            cells[i].command = true;
        }
    }
    return cells;
}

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

// [begin, end) of the cells, and the indentation the line starts at.
struct Span {
    size_t begin = 0;
    size_t end = 0;
    int32_t indent = 0;
};

std::vector<Span>
Break(const std::vector<Cell> &cells, int32_t firstIndent, int32_t restIndent, int32_t width)
{
    std::vector<Span> spans;
    size_t start = 0;
    int32_t indent = firstIndent;
    constexpr size_t kNone = size_t(-1);
    size_t lastSpace = kNone; // a space that ends a line within the width
    size_t i = start;
    while (i < cells.size()) {
        const int64_t used = int64_t(indent) + int64_t(i - start); // columns before cell i
        if (cells[i].ch == U' ') {
            if (used <= width && i > start) {
                lastSpace = i;
            } else if (used > width && i > start) {
                // An overlong word ends at its first space.
                spans.push_back(Span{start, i, indent});
                start = i + 1;
                indent = restIndent;
                lastSpace = kNone;
            }
            i = std::max(i + 1, start);
            continue;
        }
        if (used + 1 > width && lastSpace != kNone) {
            spans.push_back(Span{start, lastSpace, indent});
            start = lastSpace + 1;
            indent = restIndent;
            lastSpace = kNone;
            i = start;
            continue;
        }
        ++i;
    }
    if (start < cells.size() || spans.empty()) {
        spans.push_back(Span{start, cells.size(), indent});
    }
    return spans;
}

// The columns of the text after the tab at index up to the next tab (or the
// line's end) that stand before its first alignChar (all, without one).
int32_t ColumnsBefore(const std::vector<Cell> &cells, size_t index, size_t end, char32_t alignChar)
{
    int32_t n = 0;
    for (size_t i = index + 1; i < end && cells[i].ch != U'\t'; ++i) {
        if (cells[i].ch == alignChar) {
            break;
        }
        ++n;
    }
    return n;
}

struct Placed {
    int32_t column;
    const Cell *cell;
    int32_t tabWidth; // for a tab
};

// runEnd is the column after the last run's text, kept here rather than
// recounted from its UTF-8 for every cell appended.
void AddCell(std::vector<Run> &runs, int32_t &runEnd, const Placed &p)
{
    const Cell &cell = *p.cell;
    if (cell.ch == U'\t') {
        runs.push_back(Run{p.column, {}, cell.attributes, cell.command, true, p.tabWidth});
        return;
    }
    if (runs.empty() || runs.back().tab || runs.back().attributes != cell.attributes ||
        runs.back().command != cell.command || runEnd != p.column) {
        runs.push_back(Run{p.column, {}, cell.attributes, cell.command, false, 0});
        runEnd = p.column;
    }
    text::AppendUtf8(runs.back().text, cell.ch);
    ++runEnd;
}

Line Place(const std::vector<Cell> &cells,
           const Span &span,
           const std::vector<TabColumn> &tabs,
           const Paragraph &p,
           int32_t width,
           int32_t height,
           bool dropCommands)
{
    std::vector<Placed> placed;
    int32_t column = span.indent;
    for (size_t i = span.begin; i < span.end; ++i) {
        const Cell &c = cells[i];
        if (dropCommands && c.command) {
            continue;
        }
        if (c.ch == U'\t') {
            const TabTarget t = NextTab(tabs, column);
            int32_t target = t.column;
            if (t.decimal) {
                target = t.column - ColumnsBefore(cells, i, span.end, t.alignChar);
            }
            target = std::max(column, target);
            placed.push_back(Placed{column, &c, target - column});
            column = target;
            continue;
        }
        placed.push_back(Placed{column, &c, 0});
        ++column;
    }
    Line line;
    line.alignment = p.format.alignment;
    line.height = height;
    const auto isSpace = [](const Placed &pc) { return pc.cell->ch == U' '; };
    if (std::all_of(placed.begin(), placed.end(), isSpace) &&
        std::any_of(cells.begin() + std::ptrdiff_t(span.begin),
                    cells.begin() + std::ptrdiff_t(span.end),
                    [&](const Cell &c) { return dropCommands && c.command; })) {
        return line; // emptied by dropped commands
    }
    int32_t shift = 0;
    if (p.format.alignment != host::Alignment::Left) {
        // Centred and right-aligned lines are placed by their visible text.
        while (!placed.empty() && isSpace(placed.back())) {
            placed.pop_back();
        }
        size_t first = 0;
        while (first < placed.size() && isSpace(placed[first])) {
            ++first;
        }
        placed.erase(placed.begin(), placed.begin() + std::ptrdiff_t(first));
        if (placed.empty()) {
            return line;
        }
        const int32_t start = placed.front().column;
        const int32_t length = placed.back().column + std::max(1, placed.back().tabWidth) - start;
        const int32_t room = std::max(0, width - length);
        shift = (p.format.alignment == host::Alignment::Center ? room / 2 : room) - start;
    }
    int32_t runEnd = 0;
    for (Placed &pc : placed) {
        pc.column += shift;
        AddCell(line.runs, runEnd, pc);
    }
    return line;
}

} // namespace

std::vector<Line> BreakParagraph(const Paragraph &paragraph,
                                 const PageGeometry &geometry,
                                 const BreakOptions &options)
{
    const std::vector<Cell> cells = CellsOf(paragraph, options.afterPageBreak);
    const int32_t restIndent = Columns(paragraph.format.leftTwips);
    const int32_t firstIndent =
        paragraph.continuation ? restIndent : Columns(paragraph.format.firstLineTwips);
    const std::vector<TabColumn> tabs = TabColumnsOf(paragraph.tabStops, geometry);
    const int32_t height = LinesTall(paragraph.format.lineSpacingTwips, geometry.bodyLines);
    std::vector<Line> lines;
    for (const Span &span : Break(cells, firstIndent, restIndent, geometry.textColumns)) {
        Line line =
            Place(cells, span, tabs, paragraph, geometry.textColumns, height, options.dropCommands);
        const bool onlyDropped = options.dropCommands && line.runs.empty() &&
                                 std::any_of(cells.begin() + std::ptrdiff_t(span.begin),
                                             cells.begin() + std::ptrdiff_t(span.end),
                                             [](const Cell &c) { return c.command; });
        // A line's break space is not part of it; an output that keeps the
        // text whole (HTML) puts it back at the line's end.
        line.brokenAtSpace = span.end < cells.size();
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
