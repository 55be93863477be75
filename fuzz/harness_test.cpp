// The fuzz harness's own checks: the control bytes decode as documented and
// the pieces comparison keeps what must not depend on where reads stop, and
// drops only what every read announces afresh.
#include "harness/fuzz_host.h"
#include "harness/normalize.h"
#include "harness/utf8.h"

#include <gtest/gtest.h>

namespace pfs::fuzz {
namespace {

// Sends three hosts through EncodeControls and ParseInput. Only values that the bytes can hold
// survive the trip: maxDelivery 0 or a multiple of 7 up to 112, buffer units up to 14 or none, and
// go-on answers from kGoOnAnswers.
TEST(FuzzControls, EncodeThenParseGivesTheSameHost)
{
    HostControls plain;
    // Format id 0 is index 7, a delivery of 14 is stored as 1 and 0xFFFF is answer 2, so the bytes
    // come out as DF 1F 01 80.
    HostControls awkward;
    awkward.formatId = 0;
    awkward.offer64 = false;
    awkward.maxDelivery = 14;
    awkward.goOnAnswer = 0xFFFF;
    awkward.bufferUnits = std::nullopt;
    awkward.stopMask = 0x8001;
    awkward.noHeaderFooter = true;
    HostControls tiny;
    tiny.formatId = VW_FORMAT_FIRST_CHOICE_3;
    tiny.bufferUnits = 1;
    tiny.goOnAnswer = 2;
    for (const HostControls &h : {plain, awkward, tiny}) {
        uint8_t bytes[kControlBytes + 1];
        EncodeControls(h, bytes);
        // One byte past the controls shows that the document starts at offset kControlBytes.
        bytes[kControlBytes] = 'D';
        FuzzInput in = ParseInput(bytes, sizeof bytes);
        EXPECT_EQ(in.controls.formatId, h.formatId);
        EXPECT_EQ(in.controls.offer64, h.offer64);
        EXPECT_EQ(in.controls.maxDelivery, h.maxDelivery);
        EXPECT_EQ(in.controls.goOnAnswer, h.goOnAnswer);
        EXPECT_EQ(in.controls.bufferUnits, h.bufferUnits);
        EXPECT_EQ(in.controls.stopMask, h.stopMask);
        EXPECT_EQ(in.controls.noHeaderFooter, h.noHeaderFooter);
        ASSERT_EQ(in.document.size(), 1u);
        EXPECT_EQ(in.document[0], 'D');
    }
}

TEST(FuzzControls, ShortInputIsAllControlsAndNoDocument)
{
    // 07 picks index 7, format id 0; the low four bits of 0F are 15, a failing option routine. The
    // two missing bytes leave the stop mask at 0.
    const uint8_t two[2] = {0x07, 0x0F};
    FuzzInput in = ParseInput(two, sizeof two);
    EXPECT_EQ(in.controls.formatId, 0);
    EXPECT_FALSE(in.controls.bufferUnits.has_value());
    EXPECT_EQ(in.controls.stopMask, 0);
    EXPECT_TRUE(in.document.empty());
}

TEST(FuzzControls, StopMaskRepeatsEverySixteenParagraphEnds)
{
    HostControls h;
    // Bits 0 and 2 are set. 16 % 16 is 0 and stops again; 17 % 16 is 1 and goes on.
    h.stopMask = 0x0005;
    h.goOnAnswer = 2;
    EXPECT_EQ(h.BreakAnswer(0), VW_BREAK_STOP);
    EXPECT_EQ(h.BreakAnswer(1), 2);
    EXPECT_EQ(h.BreakAnswer(2), VW_BREAK_STOP);
    EXPECT_EQ(h.BreakAnswer(16), VW_BREAK_STOP);
    EXPECT_EQ(h.BreakAnswer(17), 2);
}

// Events of a read's start as every body reader makes them: the tab table
// with one stop, the five attributes (bold on), indentation and alignment.
std::vector<Event> ReadStart()
{
    // The tab list has to come first and the attributes right behind it in this order, since
    // Normalize skips them only there. It drops the last four events by kind, but the indentation
    // first sets the pending values to 0.
    return {{Cb::Property, VW_PROP_TABS_BEGIN},
            {Cb::TabStop, VW_TAB_LEFT, 0, 0, 720},
            {Cb::Property, VW_PROP_TABS_END},
            {Cb::Property, VW_PROP_ATTRIBUTE, VW_ATTR_BOLD, 1},
            {Cb::Property, VW_PROP_ATTRIBUTE, VW_ATTR_UNDERLINE, 0},
            {Cb::Property, VW_PROP_ATTRIBUTE, VW_ATTR_FLAG_04, 0},
            {Cb::Property, VW_PROP_ATTRIBUTE, VW_ATTR_FLAG_08, 0},
            {Cb::Property, VW_PROP_ATTRIBUTE, VW_ATTR_FLAG_10, 0},
            {Cb::Property, VW_PROP_INDENT},
            {Cb::Property, VW_PROP_ALIGNMENT, VW_ALIGN_LEFT},
            {Cb::StartValue, 24},
            {Cb::LineSpacing, 1, 240}};
}

// Builds the event list and read starts that a Recorder would collect, with the start
// announcements in front of each body.
struct Reads {
    std::vector<Event> events;
    std::vector<size_t> starts;
    void Read(std::initializer_list<Event> body)
    {
        // Taken before the announcements go in; otherwise Normalize would not find them at the
        // head of the read.
        starts.push_back(events.size());
        std::vector<Event> start = ReadStart();
        events.insert(events.end(), start.begin(), start.end());
        events.insert(events.end(), body);
    }
};

const Event kA{Cb::Char, 'A'};
const Event kB{Cb::Char, 'B'};
const Event kPara{Cb::Break, VW_BREAK_PARAGRAPH};
const Event kEnd{Cb::Break, VW_BREAK_DOCUMENT};
// Normalize takes 288 (b) as left and 144 (d) as first-line indentation, and passes over c.
const Event kIndent{Cb::Property, VW_PROP_INDENT, 288, 0, 144};
const Event kUnderOn{Cb::Property, VW_PROP_ATTRIBUTE, VW_ATTR_UNDERLINE, 1};
const Event kSubBegin{Cb::SubdocBegin, int32_t(VW_SUBDOC_HEADER_FOOTER), 0};
const Event kSubEnd{Cb::SubdocEnd, int32_t(VW_SUBDOC_HEADER_FOOTER), -1};
const Event kH{Cb::Char, 'H'};

TEST(FuzzPieces, StopsAtParagraphEndsCompareEqualToOneRead)
{
    Reads whole;
    whole.Read({kSubBegin,
                kH,
                kPara,
                kSubEnd,
                kA,
                kUnderOn,
                kIndent,
                kPara,
                {Cb::Property, VW_PROP_INDENT},
                kB,
                kPara,
                kEnd});
    // Cut after each body paragraph end, so the last read adds nothing but the document end.
    Reads pieces;
    pieces.Read({kSubBegin, kH, kPara, kSubEnd, kA, kUnderOn, kIndent, kPara});
    pieces.Read({kB, kPara});
    pieces.Read({kEnd});

    Normalized a = Normalize(whole.events, whole.starts);
    Normalized b = Normalize(pieces.events, pieces.starts);
    EXPECT_EQ(FirstDifference(a.body, b.body), "");
    EXPECT_EQ(FirstDifference(a.headerFooter, b.headerFooter), "");
    // A paragraph end carries the indentation announced within its paragraph.
    ASSERT_EQ(a.body.size(), 6u);
    // The body is A, underline on, paragraph end, B, paragraph end, document end, so 2 and 4 are
    // the paragraph ends. The indentation property itself is not kept.
    EXPECT_EQ(a.body[2].c, 288);
    EXPECT_EQ(a.body[2].d, 144);
    EXPECT_EQ(a.body[4].c, 0);
}

TEST(FuzzPieces, AFirstLineIndentLeftInForceIsNotTheNextParagraphs)
{
    // Professional Write resets the indentation only after leading spaces
    // on a paragraph's last line: read whole, the second paragraph has no
    // indentation property of its own; resumed, its read starts with one.
    const Event firstLineOnly{Cb::Property, VW_PROP_INDENT, 0, 0, 720};
    // If Normalize did not clear the indentation at a paragraph end, B's paragraph would carry 720
    // in the whole read but 0 in the pieces, whose second read starts with a reset.
    Reads whole;
    whole.Read({kA, firstLineOnly, kPara, kB, kPara, kEnd});
    Reads pieces;
    pieces.Read({kA, firstLineOnly, kPara});
    pieces.Read({kB, kPara, kEnd});
    Normalized a = Normalize(whole.events, whole.starts);
    Normalized b = Normalize(pieces.events, pieces.starts);
    EXPECT_EQ(FirstDifference(a.body, b.body), "");
    ASSERT_EQ(a.body.size(), 5u);
    EXPECT_EQ(a.body[1].d, 720);
    EXPECT_EQ(a.body[3].d, 0);
}

// Guards against a comparison that drops too much: each case damages the output in one way, and
// the list it touches must differ.
TEST(FuzzPieces, FindsWhatAResumedReadDeliversDifferently)
{
    Reads whole;
    whole.Read({kSubBegin, kH, kPara, kSubEnd, kA, kUnderOn, kIndent, kPara, kB, kPara, kEnd});
    Normalized a = Normalize(whole.events, whole.starts);

    struct Case {
        const char *what;
        std::initializer_list<Event> first, second;
        bool headerFooter;
    };
    // Against the whole body (A, underline on, paragraph end, B and so on) the first three cases
    // part at events 3, 1 and 2. The repeated header matches for four events and then shows up as
    // a longer list.
    const Case cases[] = {
        {"a paragraph delivered twice",
         {kSubBegin, kH, kPara, kSubEnd, kA, kUnderOn, kIndent, kPara},
         {kA, kUnderOn, kIndent, kPara, kB, kPara, kEnd},
         false},
        {"an attribute change lost at the stop",
         {kSubBegin, kH, kPara, kSubEnd, kA, kIndent, kPara},
         {kB, kPara, kEnd},
         false},
        {"the indentation lost at the stop",
         {kSubBegin, kH, kPara, kSubEnd, kA, kUnderOn, kPara},
         {kB, kPara, kEnd},
         false},
        {"the header delivered again",
         {kSubBegin, kH, kPara, kSubEnd, kA, kUnderOn, kIndent, kPara},
         {kSubBegin, kH, kPara, kSubEnd, kB, kPara, kEnd},
         true},
    };
    for (const Case &c : cases) {
        Reads pieces;
        pieces.Read(c.first);
        pieces.Read(c.second);
        Normalized b = Normalize(pieces.events, pieces.starts);
        // A repeated header leaves the body equal, so that case has to compare the other list.
        std::string diff = c.headerFooter ? FirstDifference(a.headerFooter, b.headerFooter)
                                          : FirstDifference(a.body, b.body);
        EXPECT_NE(diff, "") << c.what;
    }
}

TEST(FuzzPieces, TabAnnouncementAfterARulerLineIsPartOfTheBody)
{
    // The tab list at the start of either read is skipped; the empty one behind A stays in the
    // body, so the two lists part at event 1.
    Reads whole;
    whole.Read({kA,
                {Cb::Property, VW_PROP_TABS_BEGIN},
                {Cb::Property, VW_PROP_TABS_END},
                kB,
                kPara,
                kEnd});
    Reads lost;
    lost.Read({kA, kB, kPara, kEnd});
    Normalized a = Normalize(whole.events, whole.starts);
    Normalized b = Normalize(lost.events, lost.starts);
    EXPECT_NE(FirstDifference(a.body, b.body), "");
}

TEST(FuzzUtf8, AcceptsWellFormedAndPointsAtTheFirstBadByte)
{
    constexpr size_t kOk = std::string_view::npos;
    // A broken sequence is reported at its lead byte, not at the byte that breaks it: E2 95 x
    // gives 0 although x comes third. The explicit length of 2 keeps the NUL in the last text.
    const std::pair<std::string_view, size_t> cases[] = {
        {"plain ASCII", kOk},
        {"\xC3\xA9t\xC3\xA9 \xE2\x95\x94 \xF0\x9F\x98\x80", kOk}, // é, box corner, emoji
        {"a\x80", 1},                                             // a lone continuation byte
        {"ab\xC3", 2},                                            // cut short
        {"\xC0\xAF", 0},                                          // overlong '/'
        {"\xE0\x80\xAF", 0},                                      // overlong, three bytes
        {"x\xED\xA0\x80", 1},                                     // a surrogate
        {"\xF4\x90\x80\x80", 0},                                  // above U+10FFFF
        {"\xE2\x95x", 0},                                         // a bad third byte
        {std::string_view("\0z", 2), kOk},
    };
    for (const auto &[text, want] : cases) {
        EXPECT_EQ(FirstInvalidUtf8(text), want) << text;
    }
}

} // namespace
} // namespace pfs::fuzz
