/*
 * Tests how wide each tab must be to bring the text after it to its stop. Pieces turns a line with
 * '\t' into the list that LayOutTabs takes, and the result has one width per tab, in order. The
 * table states positions and widths in columns, and the test body converts to and from twips.
 */
#include "event_script.h"
#include "tab_layout.h"

#include <gtest/gtest.h>
#include <ostream>

namespace pfs::render::test {
namespace {

// A paragraph written as text with '\t' for its tabs, all in one attribute.
std::vector<Piece> Pieces(std::string_view line)
{
    std::vector<Piece> pieces;
    std::string run;
    for (char c : line) {
        if (c == '\t') {
            // Only non-empty runs are stored, so a leading tab or two tabs in a row yield tab
            // pieces with no empty text between them.
            if (!run.empty()) {
                pieces.push_back(Piece{false, 0, run});
                run.clear();
            }
            pieces.push_back(Piece{true, 0, {}});
        } else {
            run += c;
        }
    }
    // Text after the last tab has no tab to flush it.
    if (!run.empty()) {
        pieces.push_back(Piece{false, 0, run});
    }
    return pieces;
}

struct TabCase {
    // Also serves as the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char *label;
    std::string line;
    std::vector<TabStop> stops;
    // The column where the first line's text begins; stops are still counted from the text edge,
    // so a start at 4 leaves 6 columns to a stop at 10.
    int startColumn;
    std::vector<int> widthsInColumns;
};

// Printed by its label, so that test listings stay short and the same from
// run to run (the default prints the case's bytes, pointers included).
void PrintTo(const TabCase &c, std::ostream *os)
{
    *os << c.label;
}

class TabLayoutTest : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabLayoutTest, TabsReachTheirStops)
{
    const TabCase &c = GetParam();
    const std::vector<int32_t> widths =
        LayOutTabs(Pieces(c.line), c.stops, c.startColumn * kTwipsPerColumn);
    std::vector<int> columns;
    for (int32_t w : widths) {
        // The division below would hide a fraction of a column, so the remainder is checked first.
        EXPECT_EQ(w % kTwipsPerColumn, 0) << w;
        columns.push_back(w / kTwipsPerColumn);
    }
    EXPECT_EQ(columns, c.widthsInColumns);
}

// A left stop must lie beyond the current column: ten characters pass over a stop at 10 and go on
// to 20. At a decimal stop the characters before the point are taken off too: "Nails" and "12" use
// 5 + 2 columns, leaving 30 - 7 = 23. When they do not fit, as with 8 + 5 against 10, the width is
// 0 and not negative.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    TabLayoutTest,
    ::testing::Values(
        TabCase{"LeftStopFromLineStart", "\tx", {LeftStop(10)}, 0, {10}},
        TabCase{"LeftStopAfterText", "abc\tx", {LeftStop(10)}, 0, {7}},
        TabCase{"TextAtAStopGoesToTheNext", "abcdefghij\tx", {LeftStop(10), LeftStop(20)}, 0, {10}},
        TabCase{
            "PastTheLastStopDefaultEveryFiveColumns", "abcdefghijkl\tx", {LeftStop(10)}, 0, {3}},
        TabCase{"NoStopsAtAll", "ab\tc\td", {}, 0, {3, 4}},
        TabCase{"StopsGivenOutOfOrder", "\ta\tb", {LeftStop(20), LeftStop(10)}, 0, {10, 9}},
        TabCase{"IndentedFirstLineCountsFromTheTextEdge", "\tx", {LeftStop(10)}, 4, {6}},
        TabCase{"DecimalPointStandsAtTheStop", "Nails\t12.50", {DecimalStop(30)}, 0, {23}},
        TabCase{"DecimalRowsAlign", "Hammer\t1.75", {DecimalStop(30)}, 0, {23}},
        TabCase{"DecimalWithoutPointEndsAtTheStop", "\t125", {DecimalStop(10)}, 0, {7}},
        TabCase{"DecimalTextTooWideStartsWhereTextStands",
                "abcdefgh\t12345.6",
                {DecimalStop(10)},
                0,
                {0}},
        TabCase{"DecimalLooksOnlyUpToTheNextTab",
                "\t12\t3.5",
                {DecimalStop(10), DecimalStop(20)},
                0,
                {8, 9}},
        TabCase{"StopAtColumnZeroNeverReached", "\tx", {LeftStop(0), LeftStop(6)}, 0, {6}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(TabLayout, ColumnsCountCharactersNotBytes)
{
    // Box-drawing glyphs of code page 437 are three bytes each in UTF-8.
    const std::vector<int32_t> widths =
        LayOutTabs(Pieces("\xE2\x94\x80\xE2\x94\x80\tx"), {LeftStop(10)}, 0);
    // Two glyphs leave 10 - 2 = 8 columns; counting their six bytes would leave 4.
    EXPECT_EQ(widths, std::vector<int32_t>{8 * kTwipsPerColumn});
}

TEST(TabLayout, DecimalPointFoundAcrossAttributeRuns)
{
    // The point is in the second run, so the width needs both: "12" and "3" make three characters
    // before it, and 10 - 3 = 7.
    std::vector<Piece> pieces = {Piece{true, 0, {}}, Piece{false, 0, "12"},
                                 Piece{false, AttributeBit(Attribute::Bold), "3.50"}};
    EXPECT_EQ(LayOutTabs(pieces, {DecimalStop(10)}, 0), std::vector<int32_t>{7 * kTwipsPerColumn});
}

} // namespace
} // namespace pfs::render::test
