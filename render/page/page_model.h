// The laid-out page, shared by every paged output: the laid-out text
// (-t text --layout) and the PDF painter take it page by page and line for
// line; HTML, RTF and ODT take the lines of each paragraph (line_breaker.h)
// and give the page itself (page_geometry.h) to their own layout engines.
//
// A document becomes pages as a line printer printed it:
//
//   Page
//   ├── header   running lines, the same on every page, in the top margin
//   ├── body     at most PageGeometry::bodyLines line units (a double-spaced
//   │            line counts two), then a new page; a page break ends the
//   │            page early; the damage note, if any, ends the last body
//   └── footer   running lines, the same on every page, in the bottom margin
//
//   Line         one printed line: runs in column order, apart, never
//                overlapping, and the line's height in single lines
//   Run          text in one set of attributes at a column
//
// Columns are character cells of 0.1 inch counted from the text column's
// left edge, which stands PageGeometry::leftColumns columns from the
// paper's left edge; column c of a line is printed at
// (leftColumns + c) x 144 twips from the paper's edge. A line's leading
// indentation, its tabs (expanded to the document's stops) and its
// alignment (centred and right-aligned lines placed within the text width;
// a left-aligned line keeps its trailing spaces, which take no ink)
// are already in the columns: a painter places each run at its column and
// draws its characters one column each. A text run never holds a tab or a
// control character, and its text is UTF-8 of one code point per column. A
// tab run holds no text: it marks where a tab took the text (from its column
// over tabWidth columns, zero when the text did not move), for outputs that
// keep tabs as tabs; a painter skips it.
//
// Vertical placement, for a painter that draws the page (the laid-out text
// does the same with text lines): the first body line stands at the top
// margin (one inch), each line one line unit (1/6 inch) times its height
// below the last; the header lines end one blank line above the top margin,
// the footer lines begin one blank line below the bottom margin's start
// (at paperHeight - bottomMargin + one line).
#ifndef PFS_RENDER_PAGE_PAGE_MODEL_H
#define PFS_RENDER_PAGE_PAGE_MODEL_H

#include "host/events.h"
#include "paragraph_collector.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pfs::render::page {

struct Run {
    int32_t column = 0; // from the text column's left edge
    std::string text;   // UTF-8, one code point per column
    // host::Attribute bits (paragraph_collector.h): bold, underline and the
    // three unnamed flags 0x04, 0x08, 0x10.
    AttributeSet attributes = 0;
    // Text of an embedded command (*NEW PAGE*, *JUSTIFY YES*, ...), which
    // the paged outputs show in a style of their own ("PFS command").
    bool command = false;
    bool tab = false;
    int32_t tabWidth = 0;
    bool operator==(const Run &) const = default;
};

struct Line {
    std::vector<Run> runs; // empty for a blank line
    // In single lines: 2 for a line of a double-spaced paragraph, whose
    // second unit stays blank.
    int32_t height = 1;
    // The paragraph's alignment as delivered; already applied to the
    // columns, kept for outputs that align by themselves.
    host::Alignment alignment = host::Alignment::Left;
    bool lastOfParagraph = false;
    // The space that the line broke at followed it (every line of a
    // paragraph but the last).
    bool brokenAtSpace = false;
    // The note that ends a damaged document where its data ended (its one
    // run holds DamageNote()'s text), or that stands for an unreadable range
    // (host::GapNote()).
    bool damageNote = false;

    // The column after the last run's last character (or tab); 0 for a
    // blank line.
    int32_t EndColumn() const;
    bool operator==(const Line &) const = default;
};

struct Page {
    int32_t number = 1; // from 1
    std::vector<Line> header;
    std::vector<Line> body;
    std::vector<Line> footer;
};

// Appends a line's text in its columns from the text column's left edge:
// the runs' text with spaces between them, tabs skipped (their columns are
// spaces), trailing spaces dropped (they take no ink). Returns whether it
// appended any.
bool AppendTextOfLine(std::string &out, const Line &line);

// The visible note that ends a damaged document: "[The rest of this
// document is missing: the file ends at byte N.]", or without the byte when
// it is not known.
std::string DamageNote(std::optional<uint64_t> endOffset);

} // namespace pfs::render::page

#endif
