/*
 * Turns the stops from twips into a sorted list of text columns, in which each tab then finds its
 * target by binary search.
 */
#include "page/tab_columns.h"

#include <algorithm>

namespace pfs::render::page {

std::vector<TabColumn> TabColumnsOf(const std::vector<host::TabStop> &stops,
                                    const PageGeometry &geometry)
{
    const int32_t origin = geometry.fromDocument ? geometry.leftColumns : 0;
    std::vector<TabColumn> tabs;
    for (const host::TabStop &s : stops) {
        const int32_t column = s.positionTwips / kTwipsPerColumn - origin;
        // The twips are tested as well, since division truncates toward zero: with origin 0, a
        // stop at -100 twips would pass as column 0.
        if (s.positionTwips < 0 || column < 0) {
            continue;
        }
        tabs.push_back(TabColumn{column, s.decimal, s.alignChar != 0 ? s.alignChar : U'.'});
    }
    std::stable_sort(tabs.begin(), tabs.end(),
                     [](const TabColumn &a, const TabColumn &b) { return a.column < b.column; });
    return tabs;
}

TabTarget NextTab(const std::vector<TabColumn> &tabs, int32_t column)
{
    // The search is strict, so text standing exactly on a stop moves to the next one. It needs the
    // ascending order that TabColumnsOf leaves.
    const auto it = std::upper_bound(tabs.begin(), tabs.end(), column,
                                     [](int32_t c, const TabColumn &t) { return c < t.column; });
    if (it == tabs.end()) {
        return TabTarget{(column / kDefaultTabColumns + 1) * kDefaultTabColumns, false, 0};
    }
    return TabTarget{it->column, it->decimal, it->decimal ? it->alignChar : char32_t(0)};
}

} // namespace pfs::render::page
