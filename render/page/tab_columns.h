// The document's tab stops as columns of the text column, and where a tab
// takes the text. Margins and tab stops are columns of one ruler, while the
// text column starts at the left margin: a stop stands at its ruler column
// minus the left margin, and a stop left of the left margin is dropped. (On
// the fallback page the stops are taken from the text's left edge, as the
// filter gives them.) A tab goes to the first stop right of where the text
// stands; past the last stop, to the next multiple of five columns (the
// default stops of half an inch). At a decimal stop the text up to the next
// tab is placed so that its first '.' (the stop's character) stands at the
// stop, or, without one, so that the text ends there; never left of where
// the tab began.
#ifndef PFS_RENDER_PAGE_TAB_COLUMNS_H
#define PFS_RENDER_PAGE_TAB_COLUMNS_H

#include "host/events.h"
#include "page/page_geometry.h"

#include <cstdint>
#include <vector>

namespace pfs::render::page {

inline constexpr int32_t kDefaultTabColumns = 5;

struct TabColumn {
    int32_t column = 0; // from the text column's left edge
    bool decimal = false;
    char32_t alignChar = U'.';
    bool operator==(const TabColumn &) const = default;
};

// In ascending order.
std::vector<TabColumn> TabColumnsOf(const std::vector<host::TabStop> &stops,
                                    const PageGeometry &geometry);

// The stop that a tab at column takes the text to: its column, and for a
// decimal stop its alignment character (0 for an ordinary stop).
struct TabTarget {
    int32_t column = 0;
    bool decimal = false;
    char32_t alignChar = 0;
};
TabTarget NextTab(const std::vector<TabColumn> &tabs, int32_t column);

} // namespace pfs::render::page

#endif
