// Lays out the tab characters of a paragraph on the monospace page, for the
// formats that have no tab stops of their own (HTML). Every character takes
// one column of 144 twips; tab stops are measured from the left edge of the
// text, as the filter gives them. A tab goes to the first stop to the right
// of where the text stands; past the last stop, to the next default stop
// (every 720 twips, as in RTF). At a decimal stop the text up to the next
// tab is placed so that its first alignment character stands at the stop,
// or, without one, so that the text ends there.
#ifndef PFS_RENDER_TAB_LAYOUT_H
#define PFS_RENDER_TAB_LAYOUT_H

#include "paragraph_collector.h"

#include <cstdint>
#include <vector>

namespace pfs::render {

inline constexpr int32_t kTwipsPerColumn = 144;
inline constexpr int32_t kDefaultTabTwips = 720;

// The width, in twips, of every tab of the pieces, in order. The text
// starts at startTwips from the left edge of the text (the paragraph's
// first-line indentation).
std::vector<int32_t> LayOutTabs(const std::vector<Piece> &pieces,
                                const std::vector<host::TabStop> &stops,
                                int32_t startTwips);

} // namespace pfs::render

#endif
