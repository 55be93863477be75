// The Write-family header: margins, the 78 tab slots and their merge, header
// and footer lengths, alignment words and attribute bytes, by variant.
#include "open/write_header.h"
#include "open_helpers.h"

#include <gtest/gtest.h>

namespace pfs::test {
namespace {

using docgen::HfLine;
using docgen::Patch;
using docgen::WriteDocument;
using docgen::WriteTab;
using docgen::WriteVariant;

// Checks the state that opening a Write-family document leaves behind. Most tests fill in a
// WriteDocument, pass it through Opened and compare fields of the returned state, repeating this
// for the variants that share a rule. Tab stops go from the slots into one sorted table closed by
// kTabEnd, and the tests for a full table pin down which stop gives way to that marker.
// MergeTabStops is also called directly, with counts that the 78 slots cannot supply.
constexpr WriteTab::Kind D = WriteTab::Decimal;
constexpr uint8_t kDec = kTabKindDecimal;
constexpr uint8_t kOrd = kTabKindLeft;

constexpr WriteVariant kAllVariants[] = {WriteVariant::WriteA, WriteVariant::WriteB,
                                         WriteVariant::IbmWritingAssistant, WriteVariant::ProWrite1,
                                         WriteVariant::ProWrite2};

// Opens the document and returns its state; fails the test when it does not open.
FilterState Opened(const WriteDocument &doc)
{
    FilterInstance inst(doc.Build("x"));
    // ASSERT_EQ works only in functions returning void, so a failed open is recorded here and the
    // state is still returned. The return by value lets it outlive the instance.
    EXPECT_EQ(inst.Open(), 0);
    return inst.State();
}

TEST(WriteMargins, StoredColumnsCountFromOne)
{
    // The margin is the stored word minus one, taken as a signed 16-bit value: 0 gives -1, 0x8000
    // gives 0x7FFF and 0xFFFF gives -2. A left margin beyond the right one is kept, not swapped.
    struct Case {
        uint16_t left, right;
        int16_t wantLeft, wantRight;
    } cases[] = {{1, 65, 0, 64},
                 {10, 70, 9, 69},
                 {0, 0, -1, -1},
                 {80, 5, 79, 4},
                 {0x8000, 0xFFFF, 0x7FFF, -2}};
    // ProWrite2 is left out because it ignores the stored margins, as the next test shows.
    for (WriteVariant v : {WriteVariant::WriteA, WriteVariant::WriteB,
                           WriteVariant::IbmWritingAssistant, WriteVariant::ProWrite1}) {
        for (const Case &c : cases) {
            WriteDocument doc;
            doc.variant = v;
            doc.leftMargin = c.left;
            doc.rightMargin = c.right;
            FilterState st = Opened(doc);
            EXPECT_EQ(st.leftMargin, c.wantLeft) << int(v) << " " << c.left;
            EXPECT_EQ(st.rightMargin, c.wantRight) << int(v) << " " << c.right;
        }
    }
}

TEST(WriteMargins, ProfessionalWrite2HasFixedMarginsAndNoTabs)
{
    WriteDocument doc;
    doc.variant = WriteVariant::ProWrite2;
    // By the rule of the other variants these would give 2 and 32, so the expected 9 and 69 cannot
    // come from the document.
    doc.leftMargin = 3;
    doc.rightMargin = 33;
    doc.tabs = {{8}, {16, D}, {24}};
    FilterState st = Opened(doc);
    EXPECT_EQ(st.leftMargin, 9);
    EXPECT_EQ(st.rightMargin, 69);
    EXPECT_EQ(st.tabCount, 0);
    EXPECT_EQ(st.tabPos[0], kTabEnd); // an empty table still ends with the marker
}

struct TabCase {
    const char *label;
    std::vector<WriteTab> slots;
    Tabs want;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label for the
// parameter instead of its raw bytes.
void PrintTo(const TabCase &c, std::ostream *os)
{
    *os << c.label;
}

class WriteTabs : public ::testing::TestWithParam<TabCase> {};

TEST_P(WriteTabs, MergeIntoOneAscendingTable)
{
    const TabCase &c = GetParam();
    for (WriteVariant v : {WriteVariant::WriteA, WriteVariant::WriteB,
                           WriteVariant::IbmWritingAssistant, WriteVariant::ProWrite1}) {
        WriteDocument doc;
        doc.variant = v;
        doc.tabs = c.slots;
        FilterState st = Opened(doc);
        EXPECT_EQ(TabTable(st), c.want) << int(v);
        // The marker sits directly after the last stop, at index tabCount, so an empty table has
        // it at index 0.
        EXPECT_EQ(st.tabPos[st.tabCount], kTabEnd);
    }
}

// Both kinds end up in one table sorted by signed position, so 0x8000 becomes -32768 and comes
// before 5. At equal columns the decimal stop goes first whichever slot held it, and both are
// kept. An empty slot does not end the scan: the decimal stop at 4 behind one is still found.
INSTANTIATE_TEST_SUITE_P(
    Slots,
    WriteTabs,
    ::testing::Values(
        TabCase{"none", {}, {}},
        TabCase{"kinds that are no tab",
                {{8, WriteTab::Kind(0x0E)},
                 {9, WriteTab::Kind(0x11)},
                 {10, WriteTab::Kind(0xFF)},
                 {11, WriteTab::None}},
                {}},
        TabCase{"one ordinary", {{8}}, {{8, kOrd}}},
        TabCase{"slots out of order", {{40}, {8}}, {{8, kOrd}, {40, kOrd}}},
        TabCase{"decimal before ordinary at one column", {{20}, {20, D}}, {{20, kDec}, {20, kOrd}}},
        TabCase{"same with the slots swapped", {{20, D}, {20}}, {{20, kDec}, {20, kOrd}}},
        TabCase{"mixed kinds interleave",
                {{30, D}, {10}, {20, D}, {5}, {50}},
                {{5, kOrd}, {10, kOrd}, {20, kDec}, {30, kDec}, {50, kOrd}}},
        TabCase{"empty slots between tabs",
                {{12}, {0, WriteTab::None}, {4, D}},
                {{4, kDec}, {12, kOrd}}},
        TabCase{"positions from 0x8000 sort as negative",
                {{5}, {0x8000}, {0xFFFF, D}},
                {{-32768, kOrd}, {-1, kDec}, {5, kOrd}}}));

TEST(WriteTabsFull, SeventyEightSlotsLoseTheLastStop)
{
    WriteDocument doc;
    for (int slot = 0; slot < 78; ++slot) {
        doc.tabs.push_back({uint16_t(200 - slot)}); // columns 123 to 200, descending
    }
    FilterState st = Opened(doc);
    // The marker takes index 77, which leaves room for 77 stops. Column 200 is in slot 0 and still
    // the one lost, because the cut follows the sorted order and not the slot order.
    ASSERT_EQ(st.tabCount, 77);
    EXPECT_EQ(st.tabPos[0], 123);
    EXPECT_EQ(st.tabPos[76], 199);
    EXPECT_EQ(st.tabPos[77], kTabEnd); // column 200 is missing
}

TEST(WriteTabsFull, TheDroppedStopIsTheLastInMergedOrder)
{
    WriteDocument doc;
    for (int slot = 0; slot < 78; ++slot) {
        // Decimal stops at the odd columns; the decimal at 77 comes last.
        doc.tabs.push_back({uint16_t(slot), slot % 2 ? D : WriteTab::Ordinary});
    }
    FilterState st = Opened(doc);
    ASSERT_EQ(st.tabCount, 77);
    // Columns 0 to 77 alternate between the kinds, so the merge yields them in sequence and drops
    // the decimal at 77. The ordinary stop at 76 is then last.
    EXPECT_EQ(st.tabPos[76], 76);
    EXPECT_EQ(st.tabKind[76], kOrd);
    EXPECT_EQ(st.tabPos[77], kTabEnd);

    doc.tabs.pop_back(); // 77 slots in use: all kept
    st = Opened(doc);
    ASSERT_EQ(st.tabCount, 77);
    EXPECT_EQ(st.tabPos[75], 75);
    EXPECT_EQ(st.tabKind[75], kDec);
    EXPECT_EQ(st.tabPos[77], kTabEnd);
}

TEST(WriteTabsFull, OnlyTheKindByteOfAPairCounts)
{
    WriteDocument doc;
    doc.tabs = {{8}, {16}};
    // Each patch overwrites both bytes of a pair and leaves the positions 8 and 16 alone. The
    // value 0x0F occurs in both pairs but in different places, and only the second pair yields a
    // tab.
    doc.patches = {Patch{16, {0x00, 0x0F}},
                   Patch{18, {0x0F, 0x10}}}; // slot 0 none, slot 1 ordinary
    EXPECT_EQ(TabTable(Opened(doc)), (Tabs{{16, kOrd}}));
}

TEST(MergeTabStops, KeepsWithinTheTableWhateverTheCounts)
{
    int16_t ordinary[60];
    int16_t decimal[60];
    for (int i = 0; i < 60; ++i) {
        // Even columns are ordinary and odd ones decimal, so 120 stops merge into 0, 1, 2 and so
        // on, and each kept position equals its index.
        ordinary[i] = int16_t(2 * i);
        decimal[i] = int16_t(2 * i + 1);
    }
    FilterState st{};
    MergeTabStops(&st, 60, 60, ordinary, decimal);
    ASSERT_EQ(st.tabCount, 77);
    for (int i = 0; i < 77; ++i) {
        EXPECT_EQ(st.tabPos[i], i);
    }
    EXPECT_EQ(st.tabPos[77], kTabEnd);
    // Still zero from the value-initialised state, which shows that nothing was written behind the
    // marker.
    EXPECT_EQ(st.tabPos[78], 0);

    FilterState none{};
    // A negative count acts as an empty list, though the array passed with it has entries.
    MergeTabStops(&none, -3, 0, ordinary, decimal);
    EXPECT_EQ(none.tabCount, 0);
    EXPECT_EQ(none.tabPos[0], kTabEnd);
}

struct LengthCase {
    const char *label;
    // Both arrays run in the order header 1, header 2, footer 1, footer 2.
    HfLine lines[4];
    int16_t want[4];
    uint16_t pending;
};

TEST(WriteLines, LengthsMarkTheLinesWithText)
{
    // A line's pending bit is set when its length is not zero. The last case gives lengths apart
    // from the text: 200 and 255 arrive unchanged, neither cut to the text nor turned negative.
    const LengthCase cases[] = {
        {"none", {}, {0, 0, 0, 0}, 0},
        {"only footer 2", {{}, {}, {}, "Page"}, {0, 0, 0, 4}, kHfFooter2},
        {"all four",
         {"Title", "Sub", "Left", "Right"},
         {5, 3, 4, 5},
         kHfHeader1 | kHfHeader2 | kHfFooter1 | kHfFooter2},
        {"stored lengths beyond the room",
         {HfLine("", 200), {}, HfLine("ab", 255), {}},
         {200, 0, 255, 0},
         kHfHeader1 | kHfFooter1},
    };
    for (WriteVariant v : kAllVariants) {
        for (const LengthCase &c : cases) {
            WriteDocument doc;
            doc.variant = v;
            doc.header1 = c.lines[0];
            doc.header2 = c.lines[1];
            doc.footer1 = c.lines[2];
            doc.footer2 = c.lines[3];
            FilterState st = Opened(doc);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(st.hfLen[i], c.want[i]) << c.label << " line " << i;
            }
            EXPECT_EQ(st.hfPending, c.pending) << c.label << " variant " << int(v);
        }
    }
}

TEST(WriteLines, AlignmentWordsByVariant)
{
    // Only the low byte decides: 0 centres, 2 aligns right and anything else aligns left. So
    // 0x0100 centres and 0x0302 aligns right.
    struct Case {
        uint16_t word;
        uint8_t code;
    } words[] = {{0, kHfAlignCenter},    {2, kHfAlignRight},   {1, kHfAlignLeft},
                 {3, kHfAlignLeft},      {0xFF, kHfAlignLeft}, {0x0100, kHfAlignCenter},
                 {0x0302, kHfAlignRight}};
    for (WriteVariant v : kAllVariants) {
        for (const Case &header : words) {
            // The footer takes the next word in the table, wrapping at the end. Header 0 thus
            // meets footer 2, centre against right, and mixing up the two fields would show.
            const Case &footer = words[(&header - words + 1) % std::size(words)];
            WriteDocument doc;
            doc.variant = v;
            doc.headerAlign = header.word;
            doc.footerAlign = footer.word;
            FilterState st = Opened(doc);
            // PFS: Write A always centres.
            bool centred = v == WriteVariant::WriteA;
            EXPECT_EQ(st.headerAlign, centred ? kHfAlignCenter : header.code)
                << int(v) << " " << header.word;
            EXPECT_EQ(st.footerAlign, centred ? kHfAlignCenter : footer.code)
                << int(v) << " " << footer.word;
        }
    }
}

TEST(WriteLines, AttributesOnlyForProfessionalWrite)
{
    for (WriteVariant v : kAllVariants) {
        WriteDocument doc;
        doc.variant = v;
        doc.headerAttr = 0x03;
        doc.footerAttr = 0xA1; // stored as it stands
        // The value patched in here must turn up in neither attribute.
        doc.patches = {Patch{829, {0x1F}}};
        FilterState st = Opened(doc);
        bool pro = v == WriteVariant::ProWrite1 || v == WriteVariant::ProWrite2;
        EXPECT_EQ(st.headerAttr, pro ? 0x03 : 0) << int(v);
        EXPECT_EQ(st.footerAttr, pro ? 0xA1 : 0) << int(v);
    }
}

} // namespace
} // namespace pfs::test
