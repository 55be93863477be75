// The greedy line breaker and the placing of a line: where lines break,
// indentation, tabs, alignment, spacing and embedded commands.
#include "line_text.h"
#include "page/line_breaker.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace pfs::render::page {
namespace {

using test::LinesText;
using Strings = std::vector<std::string>;

// Breaks hand-made paragraphs with BreakParagraph and compares the lines, mostly through
// LinesText, which writes gaps as spaces, so the leading spaces of an expected string are the
// column where its text starts. Width gives a geometry with just the text columns set, and Para a
// paragraph of one piece with its indents in columns. Where attributes, commands or heights
// matter, the tests look at the runs themselves.
PageGeometry Width(int32_t columns)
{
    PageGeometry g;
    g.textColumns = columns;
    return g;
}

// Both indents count from the margin and are not added together: left 2 with first 0 starts the
// first line at column 0 and the later ones at 2.
Paragraph Para(std::string text, int32_t leftColumns = 0, int32_t firstColumns = 0)
{
    Paragraph p;
    p.pieces.push_back(Piece{false, 0, std::move(text)});
    p.format.leftTwips = leftColumns * kTwipsPerColumn;
    p.format.firstLineTwips = firstColumns * kTwipsPerColumn;
    return p;
}

TEST(LineBreaker, BreaksAtTheLastSpaceWithinTheWidth)
{
    struct Case {
        std::string text;
        int32_t width, left, first;
        Strings lines;
    } cases[] = {
        {"aaaa bbbb cccc", 9, 0, 0, {"aaaa bbbb", "cccc"}},
        {"aaaa bbbb", 9, 0, 0, {"aaaa bbbb"}},
        {"aaaa bbbb c", 10, 0, 0, {"aaaa bbbb", "c"}}, // "aaaa bbbb c" is 11
        // A word longer than the line is broken at the width; past the
        // width there is no room to break in.
        {"abcdefghijkl mn", 5, 0, 0, {"abcde", "fghij", "kl mn"}},
        {"ab abcdefghij", 5, 2, 2, {"  ab", "  abc", "  def", "  ghi", "  j"}},
        {"abcdefg hi", 4, 0, 6, {"      abcdefg", "hi"}},
        {"aa bb cc dd", 6, 0, 3, {"   aa", "bb cc", "dd"}},
        {"aa bb cc dd", 7, 2, 0, {"aa bb", "  cc dd"}},
        {"a  b", 1, 0, 0, {"a ", "b"}}, // two spaces: the first trails
        {"", 10, 4, 4, {""}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LinesText(BreakParagraph(Para(c.text, c.left, c.first), Width(c.width))), c.lines)
            << c.text << " in " << c.width;
    }
}

TEST(LineBreaker, AContinuationStartsAtTheLeftIndent)
{
    Paragraph p = Para("aa bb", 2, 6);
    // Without this the line would start at the first-line indent of 6.
    p.continuation = true;
    EXPECT_EQ(LinesText(BreakParagraph(p, Width(20))), (Strings{"  aa bb"}));
}

TEST(LineBreaker, TabsCountOneColumnThenGoToTheStops)
{
    Paragraph p;
    p.pieces = {Piece{false, 0, "ab"}, Piece{true, 0, ""}, Piece{false, 0, "cd"},
                Piece{true, 0, ""}, Piece{false, 0, "12.50 x"}};
    // The second stop puts the '.' at column 20, so "12.50" starts at 18. The placed line ends at
    // column 23, past the width of 12, because breaking counted its tabs as one column each.
    p.tabStops = {host::TabStop{10 * kTwipsPerColumn, false, 0},
                  host::TabStop{20 * kTwipsPerColumn, true, U'.'}};
    // "ab" tab "cd" tab "12.50" is 11 columns for the breaking; " x" passes
    // 12 and breaks.
    EXPECT_EQ(LinesText(BreakParagraph(p, Width(12))), (Strings{"ab        cd      12.50", "x"}));
    // Past the last stop, the next multiple of five.
    p.pieces = {Piece{false, 0, "abcdefghijklmnopqrstuv"}, Piece{true, 0, ""},
                Piece{false, 0, "w"}};
    // The 22 letters end past both stops, so "w" goes to column 25 after three spaces.
    EXPECT_EQ(LinesText(BreakParagraph(p, Width(60))), (Strings{"abcdefghijklmnopqrstuv   w"}));
}

TEST(LineBreaker, StopsCountFromTheLeftMarginAndLeftOfItAreDropped)
{
    PageGeometry g = GeometryOf(host::PageLayout{4, 74, 0});
    Paragraph p;
    p.pieces = {Piece{true, 0, ""}, Piece{false, 0, "x"}};
    // With the left margin at 4, the stop at 2 falls outside the text and is dropped; the one at
    // 14 becomes column 10.
    p.tabStops = {host::TabStop{2 * kTwipsPerColumn, false, 0},
                  host::TabStop{14 * kTwipsPerColumn, false, 0}};
    EXPECT_EQ(LinesText(BreakParagraph(p, g)), (Strings{"          x"}));
}

TEST(LineBreaker, CentredAndRightAlignedLinesStandWithinTheWidth)
{
    Paragraph p = Para("abc");
    p.format.alignment = host::Alignment::Center;
    // (10 - 3) / 2 is 3.5, rounded down to column 3.
    EXPECT_EQ(LinesText(BreakParagraph(p, Width(10))), (Strings{"   abc"}));
    p.format.alignment = host::Alignment::Right;
    EXPECT_EQ(LinesText(BreakParagraph(p, Width(10))), (Strings{"       abc"}));
    p.format.alignment = host::Alignment::Center;
    // The outer spaces do not shift the word: (10 - 4) / 2 = 3. Counting the leading ones alone
    // would put it at column 4.
    p.pieces[0].text = "  abcd  ";
    EXPECT_EQ(LinesText(BreakParagraph(p, Width(10))), (Strings{"   abcd"}));
}

TEST(LineBreaker, RunsKeepAttributesAndLinesTheirSpacing)
{
    Paragraph p;
    p.pieces = {Piece{false, 0, "a "}, Piece{false, AttributeBit(host::Attribute::Bold), "bold"},
                Piece{false, 0, " c"}};
    // 480 twips are two line units of 240, hence the height of 2 below.
    p.format.lineSpacingTwips = 480;
    const std::vector<Line> lines = BreakParagraph(p, Width(40));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].height, 2);
    EXPECT_TRUE(lines[0].lastOfParagraph);
    EXPECT_EQ(lines[0].runs,
              (std::vector<page::Run>{{0, "a ", 0, false},
                                      {2, "bold", AttributeBit(host::Attribute::Bold), false},
                                      {6, " c", 0, false}}));
}

TEST(LineBreaker, EveryCodePointIsOneColumnAndAnIllFormedByteOneReplacement)
{
    const struct {
        std::string text;
        int32_t width;
        Strings lines;
    } cases[] = {
        {"\u00e9\u00e9 \u00e9\u00e9 \u00e9", 5, {"\u00e9\u00e9 \u00e9\u00e9", "\u00e9"}},
        {"\u20ac \U0001F600\U0001F600 x", 4, {"\u20ac \U0001F600\U0001F600", "x"}},
        {"\xFFz \xC3", 2, {"\uFFFDz", "\uFFFD"}},
        {"\xE2\x82 ab", 3, {"\uFFFD\uFFFD", "ab"}}, // a cut sequence: one per byte
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LinesText(BreakParagraph(Para(c.text), Width(c.width))), c.lines) << c.text;
    }
    // Runs stand at the columns of their code points; a command keeps its
    // mark across a change of attributes.
    const AttributeSet bold = AttributeBit(host::Attribute::Bold);
    Paragraph p;
    p.pieces = {Piece{false, bold, "\u00e9\u20ac"}, Piece{false, 0, "x *JUSTIFY "},
                Piece{false, bold, "NO* \u00e9"}};
    const std::vector<Line> lines = BreakParagraph(p, Width(40));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].runs, (std::vector<page::Run>{{0, "\u00e9\u20ac", bold, false},
                                                     {2, "x ", 0, false},
                                                     {4, "*JUSTIFY ", 0, true},
                                                     {13, "NO*", bold, true},
                                                     {16, " \u00e9", bold, false}}));
}

TEST(LineBreaker, ALineIsAsTallAsItsSpacingUpToAPage)
{
    // Lines of the page for a spacing in twips, on a page of 54 lines: a
    // spacing of any size (the events carry any 32-bit value) gives no more
    // than a page, which such a line has to itself anyway.
    const struct {
        int32_t twips;
        int32_t lines;
    } cases[] = {
        {240, 1},  {480, 2},       {359, 1},       {360, 2},       {0, 1},
        {-480, 1}, {INT32_MIN, 1}, {54 * 240, 54}, {55 * 240, 54}, {INT32_MAX, 54},
    };
    for (const auto &c : cases) {
        Paragraph p = Para("aaaa bbbb");
        p.format.lineSpacingTwips = c.twips;
        const std::vector<Line> lines = BreakParagraph(p, Width(4));
        ASSERT_EQ(lines.size(), 2u) << c.twips;
        EXPECT_EQ(lines[0].height, c.lines) << c.twips;
        EXPECT_EQ(lines[1].height, c.lines) << c.twips;
    }
}

TEST(LineBreaker, CommandsAreMarkedOrDroppedButStillTakeTheirColumns)
{
    // "go " and the 13 columns of the command make 16, " on" makes 19, and " and" would pass 20.
    // With the command dropped "and" would have room after "go  on", yet it stays on the second
    // line, so the breaks are the same either way.
    const Paragraph p = Para("go *JUSTIFY YES* on and on");
    const std::vector<Line> marked = BreakParagraph(p, Width(20));
    ASSERT_EQ(LinesText(marked), (Strings{"go *JUSTIFY YES* on", "and on"}));
    EXPECT_EQ(marked[0].runs[1], (page::Run{3, "*JUSTIFY YES*", 0, true}));

    // Dropped, the command still counts for the breaking.
    EXPECT_EQ(LinesText(BreakParagraph(p, Width(20), {true, false})),
              (Strings{"go  on", "and on"}));
    // A line of nothing but a command is dropped; a page-break command is
    // one only after the module's page break.
    EXPECT_TRUE(BreakParagraph(Para("*NEW PAGE*"), Width(20), {true, true}).empty());
    EXPECT_EQ(LinesText(BreakParagraph(Para("*NEW PAGE*"), Width(20), {true, false})),
              (Strings{"*NEW PAGE*"}));
}

} // namespace
} // namespace pfs::render::page
