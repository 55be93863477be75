// The First Choice header: margins, line lengths, the crossed alignment and
// attribute letters, and the tab map in its bit and byte forms.
#include "open/fc_header.h"
#include "open_helpers.h"

#include <gtest/gtest.h>

namespace pfs::test {
namespace {

using docgen::FcDocument;
using docgen::HfLine;
using docgen::Patch;
using docgen::TabMapForm;

// Returns a copy of the state, because the instance ends with this function. Tests may look at the
// plain fields but must not read through the copied input pointer. A failed opening is reported
// with EXPECT_EQ, since the ASSERT macros need a function that returns void.
FilterState Opened(const FcDocument &doc)
{
    FilterInstance inst(doc.Build("x"));
    EXPECT_EQ(inst.Open(), 0);
    return inst.State();
}

TEST(FcMargins, StoredColumnsCountFromOne)
{
    // One is taken off each stored column without any check: 0 becomes -1, and a left margin to
    // the right of the right one is kept as it is.
    struct Case {
        uint16_t left, right;
        int16_t wantLeft, wantRight;
    } cases[] = {{1, 65, 0, 64}, {0, 0, -1, -1}, {70, 10, 69, 9}};
    for (const Case &c : cases) {
        FcDocument doc;
        doc.leftMargin = c.left;
        doc.rightMargin = c.right;
        FilterState st = Opened(doc);
        EXPECT_EQ(st.leftMargin, c.wantLeft);
        EXPECT_EQ(st.rightMargin, c.wantRight);
    }
}

TEST(FcLines, LengthsMarkTheLinesWithText)
{
    // The lines stand in the order header 1, header 2, footer 1, footer 2, the same as in hfLen. A
    // line is pending when its length is above 0, even if its text is empty, as the length of 120
    // shows.
    struct Case {
        HfLine lines[4];
        int16_t want[4];
        uint16_t pending;
    } cases[] = {
        {{}, {0, 0, 0, 0}, 0},
        {{{}, {}, {}, "Page"}, {0, 0, 0, 4}, kHfFooter2},
        {{"A", "Bb", "Ccc", "Dddd"},
         {1, 2, 3, 4},
         kHfHeader1 | kHfHeader2 | kHfFooter1 | kHfFooter2},
        {{HfLine("", 120), "x", {}, {}}, {120, 1, 0, 0}, kHfHeader1 | kHfHeader2},
    };
    // The version chooses the form of the tab map but must not change how the lines are read, so
    // both forms are run.
    for (char version : {'2', '3', '1'}) {
        for (const Case &c : cases) {
            FcDocument doc;
            doc.version = version;
            doc.header1 = c.lines[0];
            doc.header2 = c.lines[1];
            doc.footer1 = c.lines[2];
            doc.footer2 = c.lines[3];
            FilterState st = Opened(doc);
            // Comparing whole vectors prints all four lengths when one of them is wrong.
            EXPECT_EQ((std::vector<int16_t>(st.hfLen, st.hfLen + 4)),
                      (std::vector<int16_t>(c.want, c.want + 4)));
            EXPECT_EQ(st.hfPending, c.pending);
        }
    }
}

TEST(FcLines, AlignmentLetters)
{
    // Only the capitals C and R have a meaning; anything else aligns to the left. 0xC3 is a C with
    // its top bit set, which shows that this bit is not masked off before the comparison.
    struct Case {
        char letter;
        uint8_t code;
    } cases[] = {{'C', kHfAlignCenter}, {'R', kHfAlignRight},      {'L', kHfAlignLeft},
                 {'c', kHfAlignLeft},   {'r', kHfAlignLeft},       {' ', kHfAlignLeft},
                 {'\0', kHfAlignLeft},  {char(0xC3), kHfAlignLeft}};
    // Each letter of the header meets each letter of the footer, so reading one in the other's
    // place fails for the unequal pairs.
    for (const Case &header : cases) {
        for (const Case &footer : cases) {
            FcDocument doc;
            doc.headerAlign = header.letter;
            doc.footerAlign = footer.letter;
            FilterState st = Opened(doc);
            EXPECT_EQ(st.headerAlign, header.code) << header.letter << footer.letter;
            EXPECT_EQ(st.footerAlign, footer.code) << header.letter << footer.letter;
        }
    }
}

TEST(FcLines, AttributeLetters)
{
    // U adds 0x01 and B adds 0x02, in either of the two places. A repeated letter adds nothing
    // more, and lower case letters do not count.
    struct Case {
        const char *letters;
        uint8_t flags;
    } cases[] = {{"UB", 0x03}, {"BU", 0x03}, {"U ", 0x01}, {" U", 0x01}, {"  ", 0x00},
                 {"BB", 0x02}, {"UU", 0x01}, {"ub", 0x00}, {"IX", 0x00}};
    for (const Case &c : cases) {
        // The footer letters (359) come before the header letters (363).
        FcDocument footerOnly;
        // Only one of the two fields has letters at a time, so flags that land on the wrong side
        // show up as a value other than 0 there.
        footerOnly.footerAttr = c.letters;
        FilterState st = Opened(footerOnly);
        EXPECT_EQ(st.footerAttr, c.flags) << c.letters;
        EXPECT_EQ(st.headerAttr, 0) << c.letters;

        FcDocument headerOnly;
        headerOnly.headerAttr = c.letters;
        st = Opened(headerOnly);
        EXPECT_EQ(st.headerAttr, c.flags) << c.letters;
        EXPECT_EQ(st.footerAttr, 0) << c.letters;
    }
}

TEST(FcLines, BytesBetweenTheLetterFieldsDoNotCount)
{
    FcDocument doc;
    doc.headerAlign = 'R';
    doc.footerAlign = 'C';
    // The letters are patched into the gaps: 358 lies before the footer letters, 361 and 362
    // between them and the header letters, and 365 between those and the tab map. A reader that
    // takes a byte too many would pick them up.
    doc.patches = {Patch{358, {'U'}}, Patch{361, {'B', 'U'}}, Patch{365, {'B'}}};
    FilterState st = Opened(doc);
    EXPECT_EQ(st.headerAlign, kHfAlignRight);
    EXPECT_EQ(st.footerAlign, kHfAlignCenter);
    EXPECT_EQ(st.headerAttr, 0);
    EXPECT_EQ(st.footerAttr, 0);
}

struct MapCase {
    const char *label;
    char version;
    Bytes map; // raw bytes at 366
    Tabs want;
};

// GoogleTest finds this function by the type of its argument and uses it to print a parameter;
// otherwise a failing case would be shown as raw bytes.
void PrintTo(const MapCase &c, std::ostream *os)
{
    *os << c.label;
}

class FcTabMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(FcTabMap, MarksTheColumns)
{
    const MapCase &c = GetParam();
    FcDocument doc;
    doc.version = c.version;
    // Patches are applied last, so these bytes replace the map that the builder wrote, while the
    // bytes after a short map keep the builder's values.
    doc.patches = {Patch{366, c.map}};
    FilterState st = Opened(doc);
    EXPECT_EQ(TabTable(st), c.want);
    // The end mark has to follow the last stop directly, also when there is no stop and it stands
    // in slot 0.
    EXPECT_EQ(st.tabPos[st.tabCount], kTabEnd);
}

// A map of size bytes, all 0 but the one at `at`.
Bytes MapWith(size_t size, size_t at, uint8_t value)
{
    // The index must be below size; the map does not grow.
    Bytes map(size, 0);
    map[at] = value;
    return map;
}

Bytes ByteAt(size_t at, uint8_t value)
{
    // The byte form has 99 entries, one for each of the columns 0 to 98.
    return MapWith(99, at, value);
}

// In the bit form 0xC0 in byte 30 sets bits 6 and 7, which are columns 30 * 8 + 6 = 246 and 247.
// In the byte form only bit 0x01 of a byte marks its column, so 0x03 does and 0x02 does not.
// Versions '2' and '3' have bits, the other versions tried here have bytes. The cases with 32 and
// 100 bytes set the first byte after the map, which must not be read as part of it.
INSTANTIATE_TEST_SUITE_P(
    Forms,
    FcTabMap,
    ::testing::Values(
        MapCase{"bits, version 3", '3', {0x05, 0x00, 0x80}, Ordinary({0, 2, 23})},
        MapCase{"bits, version 2", '2', {0x05, 0x00, 0x80}, Ordinary({0, 2, 23})},
        MapCase{"bits, none set", '3', Bytes(31, 0), {}},
        MapCase{"bits, last byte", '3', MapWith(31, 30, 0xC0), Ordinary({246, 247})},
        MapCase{"bits stop at 31 bytes", '3', MapWith(32, 31, 0xFF), {}},
        MapCase{"bytes, bit 0x01", '1', ByteAt(10, 0x01), Ordinary({10})},
        MapCase{"bytes, other bits too", '1', ByteAt(10, 0x03), Ordinary({10})},
        MapCase{"bytes, 0x02 alone", '1', ByteAt(10, 0x02), {}},
        MapCase{"bytes, last column", '1', ByteAt(98, 0xFF), Ordinary({98})},
        MapCase{"bytes stop at 99", '1', MapWith(100, 99, 0x01), {}},
        MapCase{"bytes for a zero version", '\0', ByteAt(0, 0x01), Ordinary({0})},
        MapCase{"bytes for version 4", '4', {0x01, 0x05, 0x00, 0x01}, Ordinary({0, 1, 3})}));

TEST(FcTabMapFull, AllBitsGiveNinetyNineStopsAndNothingPastTheTable)
{
    FcDocument doc;
    // The map marks 31 * 8 = 248 columns, but the table takes 99 stops and the end mark after
    // them.
    doc.patches = {Patch{366, Bytes(31, 0xFF)}};
    FilterInstance inst(doc.Build("x"));
    ASSERT_EQ(inst.Open(), 0);
    const FilterState &st = inst.State();
    // The loop below relies on this count, so the test stops here if it is wrong.
    ASSERT_EQ(st.tabCount, 99);
    for (int i = 0; i < 99; ++i) {
        ASSERT_EQ(st.tabPos[i], i);
        ASSERT_EQ(st.tabKind[i], kTabKindLeft);
    }
    EXPECT_EQ(st.tabPos[99], kTabEnd);
    EXPECT_EQ(st.tabKind[99], 0);
    EXPECT_EQ(st.subdocCount, 0u); // the field after the table
    // The whole map was read: the input stood after it before opening
    // moved on to the body.
    EXPECT_EQ(NextByte(inst), 'x');
}

TEST(FcTabMapFull, AllBytesGiveNinetyNineStops)
{
    FcDocument doc;
    doc.version = '1';
    doc.patches = {Patch{366, Bytes(99, 0xFF)}};
    FilterState st = Opened(doc);
    ASSERT_EQ(st.tabCount, 99);
    EXPECT_EQ(st.tabPos[98], 98);
    EXPECT_EQ(st.tabPos[99], kTabEnd);
}

TEST(FcTabMapFull, ReaderLeavesTheInputAfterTheMap)
{
    for (char version : {'3', '1'}) {
        FcDocument doc;
        doc.version = version;
        FilterInstance inst(doc.Build());
        FilterState &st = inst.State();
        // The header reader is called without opening, so the input and the version that
        // identification would leave are set by hand.
        st.input = inst.handle;
        // The field is 2 for version '2' as well as for '1', although the first has a bit map and
        // the second a byte map. It cannot tell the form by itself.
        st.fcVersion = version == '3' ? 3 : 2;
        (void)InputSeek(inst.handle, 0);
        ReadFcHeader(&st);
        EXPECT_EQ(Position(inst), version == '3' ? 366u + 31 : 366u + 99);
    }
}

TEST(FcTabMapFull, BuilderTabsRoundTrip)
{
    FcDocument doc;
    doc.tabs = {5, 17, 40, 100, 200};
    EXPECT_EQ(TabTable(Opened(doc)), Ordinary({5, 17, 40, 100, 200}));
    doc.version = '1';
    doc.tabs = {5, 17, 40, 98};
    EXPECT_EQ(TabTable(Opened(doc)), Ordinary({5, 17, 40, 98}));
    doc.tabForm = TabMapForm::Bits; // a bit map read as bytes marks where bit 0 is set
    // Column 0 sets bit 0 of byte 0, and columns 8 and 9 make byte 1 equal to 0x03. Read as bytes,
    // both have bit 0x01 set and mark columns 0 and 1.
    doc.tabs = {0, 8, 9};
    EXPECT_EQ(TabTable(Opened(doc)), Ordinary({0, 1}));
}

} // namespace
} // namespace pfs::test
