// Breaks one paragraph into the lines of the page, where the original broke
// them. A line starts at its own leading indentation (the first line's from
// the first-line indent, the others' from the left indent), every delivered
// character takes one column (a tab too, command text too), and a line
// breaks at the last space that keeps it within the text width; the space
// itself ends the line (Line::brokenAtSpace). A word that does not fit on a
// line of its own is broken at the width, so that no output runs text past
// the right margin and all break it alike (one indented past the width runs
// over up to the next space). For the Write family and First
// Choice 2.0 this is the inverse of the readers' soft-line-end test, which
// joined a line to the next when the next line's first word would not have
// fitted after it.
//
// Each line is then placed: tabs expanded to the document's stops
// (tab_columns.h; a tab counted one column for the breaking, so an expanded
// line may pass the width), centred and right-aligned lines placed within the
// text width, embedded commands (host/command_text.h) marked, or left out
// with dropCommands (dropped text still counts its columns for the breaking,
// and a line left empty by it is dropped). A line is as many lines of the
// page tall as its spacing rounds to, one at least and a page at most.
#ifndef PFS_RENDER_PAGE_LINE_BREAKER_H
#define PFS_RENDER_PAGE_LINE_BREAKER_H

#include "page/page_geometry.h"
#include "page/page_model.h"
#include "paragraph_collector.h"

#include <vector>

namespace pfs::render::page {

struct BreakOptions {
    bool dropCommands = false;
    // A page break came right before the paragraph (or this part of it):
    // a page-break command at its start is the module's own.
    bool afterPageBreak = false;
};

// The paragraph's lines; one blank line for an empty paragraph, none for a
// paragraph that dropped commands leave empty.
std::vector<Line> BreakParagraph(const Paragraph &paragraph,
                                 const PageGeometry &geometry,
                                 const BreakOptions &options = {});

} // namespace pfs::render::page

#endif
