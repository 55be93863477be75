// How a centred paragraph is given to an output that aligns lines itself:
// groups of lines of one parity, those of odd leftover with a one-column
// right indent that moves the box's centre onto the page model's.
#include "page/centred_lines.h"
#include "page/line_breaker.h"

#include <gtest/gtest.h>

namespace pfs::render::page {
namespace {

TEST(CentredLines, GroupsFollowTheParityOfEachLinesLeftover)
{
    struct Case {
        std::string text;
        host::Alignment alignment;
        std::vector<LineGroup> groups;
    } cases[] = {
        // Width 9: "aaaa bb" leaves 2, "cc" 7, "ddd" 6.
        {"aaaa bb cc", host::Alignment::Center, {{0, 1, 0}, {1, 2, kTwipsPerColumn}}},
        {"aaaa bb ddd", host::Alignment::Center, {{0, 2, 0}}},
        {"aaaa bbb cc", host::Alignment::Center, {{0, 2, kTwipsPerColumn}}},
        {"aaaa bbb ccccccc", host::Alignment::Center, {{0, 1, kTwipsPerColumn}, {1, 2, 0}}},
        {"aaaa bb cc", host::Alignment::Right, {{0, 2, 0}}},
        {"", host::Alignment::Center, {{0, 1, 0}}},
    };
    PageGeometry g;
    g.textColumns = 9;
    for (const Case &c : cases) {
        Paragraph p;
        p.pieces.push_back(Piece{false, 0, c.text});
        p.format.alignment = c.alignment;
        const std::vector<LineGroup> groups = CentredLineGroups(BreakParagraph(p, g), g);
        ASSERT_EQ(groups.size(), c.groups.size()) << c.text;
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].begin, c.groups[i].begin) << c.text << " group " << i;
            EXPECT_EQ(groups[i].end, c.groups[i].end) << c.text << " group " << i;
            EXPECT_EQ(groups[i].rightIndentTwips, c.groups[i].rightIndentTwips)
                << c.text << " group " << i;
        }
    }
}

} // namespace
} // namespace pfs::render::page
