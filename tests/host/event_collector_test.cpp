// What the collector makes of callback sequences: text runs, the mapping,
// attribute changes, tab-stop announcements, balanced sub-documents, and
// silence after the end.
#include "event_log.h"
#include "host/event_collector.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace pfs::host {
namespace {

using Lines = std::vector<std::string>;

// Each test gets a fresh fixture, so neither open runs nor attribute states carry over from one
// test to the next.
class Collector : public ::testing::Test {
  protected:
    // The log must be declared before the collector that is built on it, since members are
    // constructed in this order and destroyed in reverse.
    test::EventLog log;
    EventCollector c{log};

    void Chars(std::string_view text)
    {
        // Unsigned, because a plain char above 127 could be sign-extended on its way to the 16-bit
        // parameter: 0x82 would arrive as 0xFF82.
        for (unsigned char ch : text) {
            c.Char(ch);
        }
    }
};

// No flush is needed here: the tab and both kinds of break deliver the pending run before their
// own event.
TEST_F(Collector, CharactersGatherIntoRunsCutByOtherEvents)
{
    Chars("Dear");
    c.Char(9);
    Chars("Sir");
    c.Break(VW_BREAK_PARAGRAPH, 0);
    Chars("Yours");
    c.Break(VW_BREAK_DOCUMENT, 0);
    EXPECT_EQ(log.lines, (Lines{"text Dear", "tab", "text Sir", "para", "text Yours", "end"}));
}

// The end-of-data value is dropped without cutting the run, so the characters on both sides of it
// arrive in one line.
TEST_F(Collector, MapsCodePage437AndDropsTheEndOfDataValue)
{
    c.Char(0x82); // é
    c.Char(0);    // a space
    c.Char(1);    // ☺
    c.Char(VW_END_OF_DATA);
    c.Char(0xC4); // ─
    c.Flush();
    EXPECT_EQ(log.lines, (Lines{"text \xC3\xA9 \xE2\x98\xBA\xE2\x94\x80"}));
}

TEST_F(Collector, RunsStayBoundedAndNeverSplitACharacter)
{
    for (size_t i = 0; i < 3 * EventCollector::kMaxRun; ++i) {
        c.Char(0xC4); // three bytes of UTF-8 each
    }
    c.Flush();
    ASSERT_GT(log.lines.size(), 2u);
    size_t total = 0;
    for (const std::string &line : log.lines) {
        // Skips the five characters of "text " that the log puts before the run.
        std::string run = line.substr(5);
        // A run may pass the limit by at most one whole character, here three bytes.
        EXPECT_LE(run.size(), EventCollector::kMaxRun + 3);
        // A character split between two runs would leave a remainder of one or two bytes.
        EXPECT_EQ(run.size() % 3, 0u);
        total += run.size();
    }
    // Three times kMaxRun characters of three bytes each: nothing is lost or doubled at the cuts.
    EXPECT_EQ(total, 9 * EventCollector::kMaxRun);
}

TEST_F(Collector, AttributesByNameOnlyWhenTheyChange)
{
    // The announcement at the start of a read: all five off, nothing changes.
    for (int sub :
         {VW_ATTR_BOLD, VW_ATTR_UNDERLINE, VW_ATTR_FLAG_04, VW_ATTR_FLAG_08, VW_ATTR_FLAG_10}) {
        c.Property(VW_PROP_ATTRIBUTE, sub, 0, 0);
    }
    c.Property(VW_PROP_ATTRIBUTE, VW_ATTR_BOLD, 1, 0);
    Chars("B");
    // Bold is already on, so this repeat adds no line; only the later switch to off does.
    c.Property(VW_PROP_ATTRIBUTE, VW_ATTR_BOLD, 1, 0);
    c.Property(VW_PROP_ATTRIBUTE, VW_ATTR_UNDERLINE, 1, 0);
    c.Property(VW_PROP_ATTRIBUTE, VW_ATTR_FLAG_10, 1, 0);
    c.Property(VW_PROP_ATTRIBUTE, 7, 1, 0); // no such subcode
    c.Property(VW_PROP_ATTRIBUTE, VW_ATTR_BOLD, 0, 0);
    EXPECT_EQ(log.lines, (Lines{"bold on", "text B", "underline on", "flag10 on", "bold off"}));
}

TEST_F(Collector, ParagraphPropertiesAsTheFilterGivesThem)
{
    c.Property(VW_PROP_ALIGNMENT, VW_ALIGN_CENTER, 0, 0);
    c.Property(VW_PROP_ALIGNMENT, 9, 0, 0); // not an alignment
    // The second argument is the left indent and the last one the first-line indent, giving
    // "indent 720 288".
    c.Property(VW_PROP_INDENT, 5 * 144, 0, 2 * 144);
    c.LineSpacing(1, 480, 0, 0);
    // Neither the start value nor the section has an event of its own, so the log ends with the
    // spacing.
    c.StartValue(24);
    c.Section(0, 0, 0);
    EXPECT_EQ(log.lines, (Lines{"align center", "indent 720 288", "spacing 480"}));
}

// Stops are gathered between begin and end and delivered as one list. The stop at 100 comes
// between two announcements and is dropped, not kept for the next, and an announcement without
// stops still delivers an empty list.
TEST_F(Collector, TabStopsAreOneAnnouncement)
{
    c.Property(VW_PROP_TABS_BEGIN, 0, 0, 0);
    c.TabStop({VW_TAB_LEFT, 0, 0, 720});
    c.TabStop({VW_TAB_DECIMAL, '.', 0, 2880});
    c.Property(VW_PROP_TABS_END, 0, 0, 0);
    c.TabStop({VW_TAB_LEFT, 0, 0, 100}); // outside an announcement
    c.Property(VW_PROP_TABS_BEGIN, 0, 0, 0);
    c.Property(VW_PROP_TABS_END, 0, 0, 0);
    EXPECT_EQ(log.lines, (Lines{"tabs 720 2880d", "tabs"}));
}

TEST_F(Collector, ARunawayAnnouncementKeepsABoundedList)
{
    c.Property(VW_PROP_TABS_BEGIN, 0, 0, 0);
    for (int i = 0; i < 100000; ++i) {
        c.TabStop({VW_TAB_LEFT, 0, 0, i});
    }
    c.Property(VW_PROP_TABS_END, 0, 0, 0);
    ASSERT_EQ(log.lines.size(), 1u);
    // The log writes one space before each stop and none elsewhere in the line, so the spaces
    // count the stops that were kept.
    EXPECT_EQ(std::count(log.lines[0].begin(), log.lines[0].end(), ' '),
              long(EventCollector::kMaxTabStops));
}

// The sink sees one end for each begin, whatever the callbacks do: an end with nothing open is
// swallowed, while a new begin and the document's end first close what is open.
TEST_F(Collector, SubDocumentsStayBalanced)
{
    c.SubdocEnd(VW_SUBDOC_HEADER_FOOTER, -1); // nothing open
    c.SubdocBegin(VW_SUBDOC_HEADER_FOOTER, 0, 0);
    Chars("Head");
    c.SubdocBegin(VW_SUBDOC_HEADER_FOOTER, 1, 0); // closes 0 first
    Chars("Foot");
    c.SubdocBegin(0x1234, 2, 0);   // another kind says nothing
    c.Break(VW_BREAK_DOCUMENT, 0); // closes 1
    EXPECT_EQ(log.lines, (Lines{"subdoc 0", "text Head", "subdoc-end", "subdoc 1", "text Foot",
                                "subdoc-end", "end"}));
}

// The pending "ab" is still delivered ahead of the error. After that the collector counts as
// ended, and even the document's end is not reported.
TEST_F(Collector, NothingFollowsTheEndOrADataError)
{
    Chars("ab");
    c.DataError(VW_DATA_ERROR_TEXT_LINE);
    Chars("cd");
    c.Break(VW_BREAK_PARAGRAPH, 0);
    c.Break(VW_BREAK_DOCUMENT, 0);
    c.PageBreak(4);
    EXPECT_EQ(log.lines, (Lines{"text ab", "data-error 9"}));
    EXPECT_TRUE(c.Ended());
}

// The character callback's own path (Append) takes a character only when
// Char() would do nothing else with it: never a tab, a value past the code
// page, a character for a full run, or one after the end.
TEST_F(Collector, TheCallbacksOwnPathTakesOnlyWhatNeedsNothingElse)
{
    EXPECT_TRUE(c.Append('a'));
    EXPECT_TRUE(c.Append(0x82));
    EXPECT_FALSE(c.Append('\t'));
    EXPECT_FALSE(c.Append(0x100));
    EXPECT_FALSE(c.Append(VW_END_OF_DATA));
    c.Flush();
    while (c.Append('x')) {
    }
    c.Char('y'); // delivers the full run first
    c.Break(VW_BREAK_DOCUMENT, 0);
    EXPECT_FALSE(c.Append('z'));
    c.Flush();
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0], "text a\xC3\xA9");
    EXPECT_EQ(log.lines[1], "text " + std::string(EventCollector::kMaxRun, 'x'));
    EXPECT_EQ(log.lines[2], "text y");
    EXPECT_EQ(log.lines[3], "end");
}

} // namespace
} // namespace pfs::host
