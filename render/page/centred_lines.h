// An office suite centres a line exactly in its paragraph's box, while the
// page model puts a centred line on whole columns, the odd column of an odd
// leftover to its right (as the laid-out text and the PDF print it). For a
// paragraph of one centred line with an odd leftover, a right indent of one
// column makes the suite's centre the model's; the RTF and ODT outputs set
// it. (A centred paragraph of several lines, or one with a left indent, is
// left to the suite.)
#ifndef PFS_RENDER_PAGE_OFFICE_CENTRING_H
#define PFS_RENDER_PAGE_OFFICE_CENTRING_H

#include "page/page_geometry.h"
#include "page/page_model.h"

#include <cstdint>
#include <vector>

namespace pfs::render::page {

// The right indent in twips for the paragraph of these lines: one column
// or 0.
inline int32_t CentringRightIndentTwips(const std::vector<Line> &lines,
                                        int32_t leftIndentTwips,
                                        const PageGeometry &geometry)
{
    if (lines.size() != 1 || lines.front().alignment != host::Alignment::Center ||
        lines.front().runs.empty() || leftIndentTwips != 0) {
        return 0;
    }
    const Line &line = lines.front();
    const int32_t length = line.EndColumn() - line.runs.front().column;
    return (geometry.textColumns - length) % 2 != 0 ? kTwipsPerColumn : 0;
}

} // namespace pfs::render::page

#endif
