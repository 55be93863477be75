// An output that aligns lines itself (RTF and ODT in an office suite, HTML
// in a browser) centres a line exactly within its paragraph's box, while
// the page model centres a line within the whole text width, ignoring the
// paragraph's indents, on whole columns, the odd column of an odd leftover
// to its right (as the laid-out text and the PDF print it). Those outputs
// therefore give a centred paragraph no indents and cut it into groups of
// consecutive lines of one parity: a group of lines with an odd leftover
// gets a right indent of one column, which moves the box's centre half a
// column left, onto the model's. Other alignments are one group with the
// paragraph's own indents.
#ifndef PFS_RENDER_PAGE_CENTRED_LINES_H
#define PFS_RENDER_PAGE_CENTRED_LINES_H

#include "page/page_geometry.h"
#include "page/page_model.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pfs::render::page {

struct LineGroup {
    size_t begin = 0; // [begin, end) of the paragraph's lines
    size_t end = 0;
    int32_t rightIndentTwips = 0;
};

inline std::vector<LineGroup> CentredLineGroups(const std::vector<Line> &lines,
                                                const PageGeometry &geometry)
{
    if (lines.empty() || lines.front().alignment != host::Alignment::Center) {
        return {LineGroup{0, lines.size(), 0}};
    }
    std::vector<LineGroup> groups;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        int32_t right = groups.empty() ? 0 : groups.back().rightIndentTwips;
        if (!line.runs.empty()) { // a blank line goes with the group before it
            const int32_t length = line.EndColumn() - line.runs.front().column;
            right = (geometry.textColumns - length) % 2 != 0 ? kTwipsPerColumn : 0;
        }
        if (groups.empty() || groups.back().rightIndentTwips != right) {
            groups.push_back(LineGroup{i, i + 1, right});
        } else {
            groups.back().end = i + 1;
        }
    }
    return groups;
}

// Whether the outputs that align lines themselves drop the paragraph's
// indents: a centred line is placed by the width alone.
inline bool IndentsIgnored(host::Alignment alignment)
{
    return alignment == host::Alignment::Center;
}

} // namespace pfs::render::page

#endif
