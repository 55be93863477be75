#include "page/page_geometry.h"
#include "page/tab_columns.h"

#include <gtest/gtest.h>

namespace pfs::render::page {
namespace {

// Letter paper holds 85 columns; a text column whose right edge passes it
// widens the paper so that the right margin equals the left one.
TEST(PageGeometry, APaperWiderThanLetterOnlyPastItsEightyFiveColumnsAndAsWideOnTheRight)
{
    struct WidthCase {
        const char *label;
        host::PageLayout layout;
        int32_t paperColumns;
        int32_t rightColumns;
    };
    const WidthCase cases[] = {
        {"within letter", {10, 74, 0}, 85, 10},
        {"exactly 85 columns", {10, 84, 0}, 85, 0},
        {"86 columns", {10, 85, 0}, 96, 10},
        {"no left margin, 100 columns", {0, 99, 0}, 100, 0},
        {"wide from column 4", {4, 119, 0}, 124, 4},
    };
    for (const WidthCase &c : cases) {
        SCOPED_TRACE(c.label);
        const PageGeometry g = GeometryOf(c.layout);
        EXPECT_EQ(g.paperWidthTwips, c.paperColumns * kTwipsPerColumn);
        EXPECT_EQ(g.RightMarginTwips(), c.rightColumns * kTwipsPerColumn);
    }
}

// A tab goes strictly right of where the text stands: a tab typed exactly at
// a stop's column goes on to the next stop, or past the last one to the next
// multiple of five.
TEST(TabColumns, ATabAtAStopsColumnGoesOnToTheNextStop)
{
    const std::vector<TabColumn> tabs = {{8, false, U'.'}, {20, true, U'.'}};
    struct TabCase {
        int32_t column;
        int32_t target;
        bool decimal;
    };
    const TabCase cases[] = {
        {0, 8, false},   {7, 8, false},   {8, 20, true},   {19, 20, true},
        {20, 25, false}, {24, 25, false}, {25, 30, false},
    };
    for (const TabCase &c : cases) {
        SCOPED_TRACE(c.column);
        const TabTarget t = NextTab(tabs, c.column);
        EXPECT_EQ(t.column, c.target);
        EXPECT_EQ(t.decimal, c.decimal);
    }
}

} // namespace
} // namespace pfs::render::page
