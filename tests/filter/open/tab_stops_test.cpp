// The tab stops announced at the start of every read: property 21, one
// record per stop (at most 30), property 23, before any output of the body.
#include "open/tab_stops.h"
#include "open_helpers.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace pfs::test {
namespace {

using docgen::FcDocument;
using docgen::WriteDocument;
using docgen::WriteTab;

// Checks what a read announces about tab stops. The first three tests build a document, open it,
// read, and compare the recorded calls from the opening record to the closing one. The last two
// write the tab count into the open instance's state and call EmitTabStops directly, so no read is
// involved.
const std::string kBegin = "property 21 0 0 0";
const std::string kEnd = "property 23 0 0 0";

// The calls of one read up to the end of its tab announcement.
Calls Announcement(const Calls &calls)
{
    auto end = std::find(calls.begin(), calls.end(), kEnd);
    // The closing record is kept; if it is missing, all calls come back and the comparison fails.
    return Calls(calls.begin(), end == calls.end() ? end : end + 1);
}

TEST(TabStops, RecordsCarryKindAndPosition)
{
    WriteDocument doc;
    // Stored out of order, announced ascending at 144 units a column: 8 gives 1152, 20 gives 2880.
    // The decimal stop carries 46, the code of '.'.
    doc.tabs = {{20, WriteTab::Decimal}, {0}, {8}};
    FilterInstance inst(doc.Build("x"));
    ASSERT_EQ(inst.Open(), 0);
    inst.Read();
    EXPECT_EQ(
        Announcement(inst.rec.calls),
        (Calls{kBegin, "tab-stop 1 0 0 0", "tab-stop 1 0 0 1152", "tab-stop 4 46 0 2880", kEnd}))
        << Dump(inst.rec.calls);
}

TEST(TabStops, AtMostThirtyAreAnnounced)
{
    FcDocument doc;
    for (int c = 0; c < 40; ++c) {
        doc.tabs.push_back(c);
    }
    FilterInstance inst(doc.Build("x"));
    ASSERT_EQ(inst.Open(), 0);
    inst.Read();
    Calls want = {kBegin};
    for (int c = 0; c < 30; ++c) {
        want.push_back("tab-stop 1 0 0 " + std::to_string(c * 144));
    }
    want.push_back(kEnd);
    EXPECT_EQ(Announcement(inst.rec.calls), want);
}

TEST(TabStops, EveryReadStartsWithTheAnnouncement)
{
    WriteDocument doc;
    doc.tabs = {{12}};
    doc.variant = docgen::WriteVariant::ProWrite1;
    FilterInstance inst(doc.Build("x"));
    ASSERT_EQ(inst.Open(), 0);
    const Calls want = {kBegin, "tab-stop 1 0 0 1728", kEnd};
    for (int read = 0; read < 3; ++read) {
        inst.rec.Clear();
        inst.Read();
        // Stops the test before begin() + 3 could run past a shorter recording.
        ASSERT_GE(inst.rec.calls.size(), want.size());
        EXPECT_EQ(Calls(inst.rec.calls.begin(), inst.rec.calls.begin() + 3), want) << read;
    }
}

TEST(TabStops, NegativeColumnsAndAnEmptyTable)
{
    FilterInstance inst(FcDocument{}.Build("x"));
    ASSERT_EQ(inst.Open(), 0);
    FilterState &st = inst.State();
    st.tabCount = 0;
    EmitTabStops(&st);
    EXPECT_EQ(inst.rec.calls, (Calls{kBegin, kEnd}));

    inst.rec.Clear();
    st.tabCount = 1;
    // The position stays signed: -2 * 144 = -288.
    st.tabPos[0] = -2;
    st.tabKind[0] = 0x20; // any kind other than '.' is ordinary
    EmitTabStops(&st);
    EXPECT_EQ(inst.rec.calls, (Calls{kBegin, "tab-stop 1 0 0 -288", kEnd}));
}

TEST(TabStops, ACountFromARestoredBlockStaysInTheTable)
{
    FilterInstance inst(FcDocument{}.Build("x"));
    ASSERT_EQ(inst.Open(), 0);
    FilterState &st = inst.State();
    for (int16_t count : {int16_t(-5), int16_t(500), int16_t(0x7FFF)}) {
        inst.rec.Clear();
        st.tabCount = count;
        EmitTabStops(&st);
        // A negative count leaves just the two framing records; one beyond the limit gives 30
        // stops plus those two.
        EXPECT_EQ(inst.rec.calls.size(), count < 0 ? 2u : 32u) << count;
    }
}

} // namespace
} // namespace pfs::test
