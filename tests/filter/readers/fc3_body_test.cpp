// First Choice 3.0 bodies: line headers that mark paragraph ends, ruler
// lines that set margins and tab stops, page-break lines, leading spaces as
// indentation, and the end of the document and of the data.
#include "docgen/fc3_body.h"
#include "fc_reading.h"

#include <gtest/gtest.h>
#include <string>

namespace pfs::test {
namespace {

using docgen::Bytes;
using docgen::Fc3Body;
using docgen::RulerText;
namespace fc_attr = docgen::fc_attr;

// A 3.0 document with margins counted from 0 (the file stores them from 1).
Bytes Fc3Document(const Bytes &body, std::vector<int> tabs = {})
{
    // Stored margins 1 and 61 mean columns 0 and 60. They stay in force until a ruler line
    // replaces them, and the test of the full tab table relies on this 60.
    docgen::FcDocument doc;
    doc.version = '3';
    doc.leftMargin = 1;
    doc.rightMargin = 61;
    doc.tabs = std::move(tabs);
    return doc.Build(body);
}

// Returns the calls after the body's start from one uninterrupted read. The margins are fixed
// here, unlike in the 2.0 tests, because a 3.0 line end is judged by its line header and not by
// measuring words.
Calls ReadBody(const Bytes &body)
{
    FilterInstance inst(Fc3Document(body));
    OpenAndRead(inst, VW_FORMAT_FIRST_CHOICE_3);
    return AfterBodyStart(inst.rec.calls);
}

// Runs headers, footer, ruler line, attributes and page break through one read and compares the
// full sequence, opening announcements included.
TEST(Fc3Body, WholeDocumentFromOpenToEnd)
{
    docgen::FcDocument doc;
    doc.version = '3';
    doc.tabs = {8};
    doc.header1 = "Head";
    doc.header2 = "Line two";
    doc.footer1 = "Foot";
    doc.headerAlign = 'C';
    doc.footerAttr = "B";
    // The first paragraph is a wrapped line and a closing one. The ruler comes between paragraphs,
    // and the text on the page-break line must not appear among the expected calls.
    Bytes body = Fc3Body()
                     .Paragraph({"  First line", "goes on."})
                     .Ruler(RulerText(2, 40, {6, 20}))
                     .BeginLine(Fc3Body::ParagraphEndHeader())
                     .Text("Under", fc_attr::kUnderline)
                     .Text(" and plain")
                     .EndLine()
                     .PageBreak("ignored")
                     .ParagraphEndLine("Last.")
                     .End()
                     .Build();
    FilterInstance inst(doc.Build(body));
    OpenAndRead(inst, VW_FORMAT_FIRST_CHOICE_3);

    // Sent for each header and footer line, before the property with 3 that centres the header
    // lines.
    const std::string left = trace::Property(12, 1, 0, 0);
    // The second argument tells the two sub-documents apart: 0 for the header, 1 for the footer.
    const std::string begin0 = trace::SubdocBegin(VW_SUBDOC_HEADER_FOOTER, 0, 0);
    const std::string begin1 = trace::SubdocBegin(VW_SUBDOC_HEADER_FOOTER, 1, 0);
    const std::string end = trace::SubdocEnd(VW_SUBDOC_HEADER_FOOTER, -1);
    // No Spacing calls appear, as 3.0 line ends carry none here. The two leading spaces of the
    // first line give Indent(0, 2), since its last line has none. The footer's bold is turned off
    // after its paragraph end but still inside the sub-document, so it cannot reach the body.
    Calls expected = Cat({
        {"section 0 0 0"},
        TabAnnouncement({8}),
        AttributeAnnouncement(),
        // Both header lines in one centred sub-document.
        {Indent(0, 0), left, begin0, trace::Property(12, 3, 0, 0)},
        Chars("Head"),
        {kParagraphEnd, Indent(0, 0), left, trace::Property(12, 3, 0, 0)},
        Chars("Line two"),
        {kParagraphEnd, end},
        // The bold footer in a second one.
        {Indent(0, 0), left, begin1, Attr(2, true)},
        Chars("Foot"),
        {kParagraphEnd, Attr(2, false), end},
        BodyStart(),
        Chars("First line goes on."),
        {Indent(0, 2), kParagraphEnd, Indent(0, 0)},
        TabAnnouncement({6, 20}),
        {Attr(4, true)},
        Chars("Under"),
        {Attr(4, false)},
        Chars(" and plain"),
        {kParagraphEnd, kPageBreak},
        Chars("Last."),
        {kParagraphEnd, kDocumentEnd},
    });
    EXPECT_EQ(expected, inst.rec.calls) << Dump(inst.rec.calls);
    // The margins are the ruler's 2 and 40 and not those of the document header, which shows that
    // the ruler overwrote the state.
    EXPECT_EQ(inst.State().leftMargin, 2);
    EXPECT_EQ(inst.State().rightMargin, 40);
}

// There are no margin fields here; the bytes of the line headers alone decide between wrap and
// paragraph end.
struct Case {
    const char *name;
    Bytes body;
    Calls expected; // after the start of the read
};

// Builds one text line with the header bytes given as they are, so a case can vary their number
// and bits. It adds no end byte, so the caller must supply one if the data is not to run out.
Bytes Line(Bytes header, std::string_view text)
{
    return Fc3Body().BeginLine(header).Text(text).EndLine().Build();
}

// Joins finished pieces in the order given, which lets a case mix built lines with hand-written
// bytes.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts) {
        docgen::Append(out, p);
    }
    return out;
}

// A header goes on while its bytes have bit 0x40, and only the two-byte form with 0x01 in its
// second byte ends a paragraph. So 0xC0 0x01 does, while 0x81 has the bit in a one-byte header and
// 0xC0 0x41 0x01 is one byte too long.
TEST(Fc3Body, LineHeadersMarkParagraphEnds)
{
    const Bytes end{0x0E};
    // Follows the line under test and ends the paragraph. If that line wraps, both come out as one
    // paragraph, "Hello World".
    const Bytes closing = Line({0xC0, 0x01}, "World");
    // A wrapped line gives one joining space unless text on it already ended with one. Leading
    // spaces are not text, so a line of three spaces still gives the single space and also
    // Indent(0, 3). An empty line wraps too, where in 2.0 it would end its paragraph. The first
    // line's spaces become Indent's second number and the last line's its first. In the bold case
    // only changes are sent: attribute 10 joins the bold already on, then both go off together.
    const Case cases[] = {
        {"a two-byte header with bit 0x01 ends the paragraph",
         Concat({Line({0xC0, 0x01}, "Hello"), end}),
         Cat({Chars("Hello"), {kParagraphEnd, kDocumentEnd}})},
        {"a one-byte header wraps", Concat({Line({0x80}, "Hello"), closing, end}),
         Cat({Chars("Hello World"), {kParagraphEnd, kDocumentEnd}})},
        {"a one-byte header with bit 0x01 still wraps",
         Concat({Line({0x81}, "Hello"), closing, end}),
         Cat({Chars("Hello World"), {kParagraphEnd, kDocumentEnd}})},
        {"a three-byte header never ends a paragraph",
         Concat({Line({0xC0, 0x41, 0x01}, "Hello"), closing, end}),
         Cat({Chars("Hello World"), {kParagraphEnd, kDocumentEnd}})},
        {"a two-byte header without bit 0x01 wraps",
         Concat({Line({0xC0, 0x00}, "Hello"), closing, end}),
         Cat({Chars("Hello World"), {kParagraphEnd, kDocumentEnd}})},
        {"a wrapped line ending with a space after text gets no second space",
         Concat({Line({0x80}, "Hello "), closing, end}),
         Cat({Chars("Hello World"), {kParagraphEnd, kDocumentEnd}})},
        {"a wrapped line of three spaces gives one space",
         Concat({Line({0x80}, "   "), closing, end}),
         Cat({Chars(" World"), {Indent(0, 3), kParagraphEnd, Indent(0, 0), kDocumentEnd}})},
        {"an empty wrapped line gives one space", Concat({Line({0x80}, ""), closing, end}),
         Cat({Chars(" World"), {kParagraphEnd, kDocumentEnd}})},
        {"five leading spaces on the first line are its indent",
         Concat({Line({0x80}, "     Hello"), closing, end}),
         Cat({Chars("Hello World"), {Indent(0, 5), kParagraphEnd, Indent(0, 0), kDocumentEnd}})},
        {"the last line's leading spaces are the left indent",
         Concat({Line({0x80}, "Hello"), Line({0xC0, 0x01}, "  World"), end}),
         Cat({Chars("Hello World"), {Indent(2, 0), kParagraphEnd, Indent(0, 0), kDocumentEnd}})},
        {"0x0C is an ordinary character", Concat({Line({0xC0, 0x01}, "a\x0C"), end}),
         Cat({Chars("a\x0C"), {kParagraphEnd, kDocumentEnd}})},
        {"0xFF is a space that counts as text",
         Concat(
             {Fc3Body().BeginLine({0xC0, 0x01}).Attributed(0xFF).Text("A").EndLine().Build(), end}),
         Cat({Chars(" A"), {kParagraphEnd, kDocumentEnd}})},
        {"bold letters, then plain ones",
         Concat({Fc3Body()
                     .BeginLine({0xC0, 0x01})
                     .Text("Bo", fc_attr::kBold)
                     .Text("x", fc_attr::kBold | fc_attr::k10)
                     .Text("y")
                     .EndLine()
                     .Build(),
                 end}),
         Cat({{Attr(2, true)},
              Chars("Bo"),
              {Attr(10, true)},
              Chars("x"),
              {Attr(2, false), Attr(10, false)},
              Chars("y"),
              {kParagraphEnd, kDocumentEnd}})},
        {"the end byte as a line header ends the document", Concat({end, closing}), {kDocumentEnd}},
        {"the end byte inside a line ends it without a paragraph end",
         Fc3Body().BeginLine({0xC0, 0x01}).Text("Hel").End().Text("lo").EndLine().Build(),
         Cat({Chars("Hel"), {kDocumentEnd}})},
        {"a star that opens no command is a character",
         Concat({Line({0xC0, 0x01}, "2*3 *N*"), end}),
         Cat({Chars("2*3 "), {kPageBreak}, Chars("*N*"), {kParagraphEnd, kDocumentEnd}})},
    };
    for (const Case &c : cases) {
        Calls got = ReadBody(c.body);
        // The mismatch is reported with the case name and the loop goes on, so one run shows all
        // failing rows.
        EXPECT_EQ(c.expected, got) << c.name << "\n" << Dump(got);
    }
}

// Ruler and page-break lines yield no characters of their own and do not end the paragraph they
// stand in.
TEST(Fc3Body, RulerAndPageBreakLines)
{
    // Carries its own end byte, so the cases that append it need no other.
    const Bytes closing = Fc3Body().ParagraphEndLine("World").End().Build();
    // Each character of a ruler is one column from 0, so in "[----T----T----]" the stops are at 5
    // and 10. 0xC2 and 0xC5 each form one column with the byte after them: the first 'T' is
    // swallowed, the second is column 1, the 0x0D does not end the line, and the last 'T' is
    // column 3. In the same way the 0x0D after 0x48 is a header byte and no line end. In the last
    // case the joining space is sent at the end of the wrapped line, before the tab stops, and
    // bold stays on without a new call.
    const Case cases[] = {
        {"a ruler line announces its tab stops at once",
         Concat({Fc3Body().Ruler("[----T----T----]").Build(), closing}),
         Cat({TabAnnouncement({5, 10}), Chars("World"), {kParagraphEnd, kDocumentEnd}})},
        {"0xC2 takes the byte after it along",
         Concat({Fc3Body().Ruler(Bytes{0xC2, 'T', 'T', 0xC5, 0x0D, 'T'}).Build(), closing}),
         Cat({TabAnnouncement({1, 3}), Chars("World"), {kParagraphEnd, kDocumentEnd}})},
        {"a page-break line gives the page break and no characters",
         Concat({Fc3Body().PageBreak("x*N*y").Build(), closing}),
         Cat({{kPageBreak}, Chars("World"), {kParagraphEnd, kDocumentEnd}})},
        {"a page-break header goes on while bit 0x40 is set",
         Concat({Bytes{0x48, 0x0D, 0x00, 'x', 0x0D}, closing}),
         Cat({{kPageBreak}, Chars("World"), {kParagraphEnd, kDocumentEnd}})},
        {"ruler and page-break lines keep the paragraph's first line and attributes",
         Concat({Fc3Body()
                     .BeginLine({0x80})
                     .Text("   Bold", fc_attr::kBold)
                     .EndLine()
                     .Ruler("T")
                     .PageBreak()
                     .BeginLine({0xC0, 0x01})
                     .Text("er", fc_attr::kBold)
                     .EndLine()
                     .End()
                     .Build()}),
         Cat({{Attr(2, true)},
              Chars("Bold "),
              TabAnnouncement({0}),
              {kPageBreak},
              Chars("er"),
              {Indent(0, 3), kParagraphEnd, Indent(0, 0), kDocumentEnd}})},
    };
    for (const Case &c : cases) {
        Calls got = ReadBody(c.body);
        EXPECT_EQ(c.expected, got) << c.name << "\n" << Dump(got);
    }
}

// The ruler stands between two paragraphs and each read stops after one, so the old stops, the
// change and the new stops are seen in separate reads.
TEST(Fc3Body, RulerRewritesMarginsAndTabsForLaterReads)
{
    FilterInstance inst(Fc3Document(Fc3Body()
                                        .ParagraphEndLine("Before")
                                        .Ruler("--[-T------T----]")
                                        .ParagraphEndLine("After")
                                        .End()
                                        .Build(),
                                    {8, 16, 24}));
    inst.rec.StopAtEveryParagraph();
    ASSERT_EQ(inst.Open(VW_FORMAT_FIRST_CHOICE_3), 0);
    inst.Read();
    inst.rec.Clear();
    inst.Read();
    // This read opens with the document's stops because the ruler has not been met yet. In
    // "--[-T------T----]" the '[' is column 2, the stops are 4 and 11, and the ']' is column 16.
    EXPECT_EQ(
        Cat({ReadStart({8, 16, 24}), TabAnnouncement({4, 11}), Chars("After"), {kParagraphEnd}}),
        inst.rec.calls)
        << Dump(inst.rec.calls);

    const FilterState &st = inst.State();
    EXPECT_EQ(st.leftMargin, 2);
    EXPECT_EQ(st.rightMargin, 16);
    // Stops the test here on a wrong count, as the checks of single entries below make sense only
    // with two stops.
    ASSERT_EQ(st.tabCount, 2);
    EXPECT_EQ(st.tabPos[0], 4);
    EXPECT_EQ(st.tabPos[1], 11);
    // The document had three stops and the ruler has two, so the old 24 in the third entry must be
    // gone along with anything behind it.
    for (int i = 2; i < kTabTableSize; ++i) {
        EXPECT_EQ(st.tabPos[i], kTabEnd) << i;
    }

    // Every later read announces the ruler's stops.
    inst.rec.Clear();
    inst.Read();
    EXPECT_EQ(Cat({ReadStart({4, 11}), {kDocumentEnd}}), inst.rec.calls) << Dump(inst.rec.calls);
}

// The column wraps around at 256, so position 257 counts as 1, 258 as 2 and 259 as 3.
TEST(Fc3Body, RulerColumnCountsInEightBits)
{
    // The dashes fill the columns up to 256 and set nothing, so the margins and the stop come
    // solely from the three marks past the wrap.
    std::string ruler(260, '-');
    ruler[257] = '[';
    ruler[258] = 'T';
    ruler[259] = ']';
    FilterInstance inst(Fc3Document(Fc3Body().Ruler(ruler).End().Build()));
    OpenAndRead(inst, VW_FORMAT_FIRST_CHOICE_3);
    EXPECT_EQ(inst.State().leftMargin, 1);
    EXPECT_EQ(inst.State().rightMargin, 3);
    ASSERT_EQ(inst.State().tabCount, 1);
    EXPECT_EQ(inst.State().tabPos[0], 2);
}

// A full table of 100 stops ends the reading of the ruler line: the byte
// read then is dropped unseen, and the rest of the line is read as lines.
TEST(Fc3Body, RulerKeepsAtMostAHundredStops)
{
    Bytes ruler(100, 'T');
    // The ']' is the byte that gets dropped. 0xC0 0x01 is then taken as the header of a text line
    // that ends its paragraph, and "Hi" is its text.
    docgen::Append(ruler, Bytes{']', 0xC0, 0x01, 'H', 'i'});
    FilterInstance inst(Fc3Document(Fc3Body().Ruler(ruler).End().Build()));
    OpenAndRead(inst, VW_FORMAT_FIRST_CHOICE_3);

    const FilterState &st = inst.State();
    ASSERT_EQ(st.tabCount, 100);
    // One 'T' per column from 0 puts stop number i at column i.
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(st.tabPos[i], i);
    }
    EXPECT_EQ(st.rightMargin, 60); // the ']' after the hundredth stop is not seen

    // The table keeps 100 stops but just the first 30 are announced. Each column is 144 units
    // wide, so stop 29 is sent as 4176.
    Calls first30;
    for (int i = 0; i < 30; ++i) {
        first30.push_back(trace::TabStop(TabStopRec{1, 0, 0, i * 144}));
    }
    // The two properties enclose the list of stops. The "Hi" after them shows that reading went on
    // with the remaining bytes of the ruler line.
    Calls expected = Cat({{trace::Property(21, 0, 0, 0)},
                          first30,
                          {trace::Property(23, 0, 0, 0)},
                          Chars("Hi"),
                          {kParagraphEnd, kDocumentEnd}});
    Calls got = AfterBodyStart(inst.rec.calls);
    EXPECT_EQ(expected, got) << Dump(got);
}

// Inside a text line the end of the data gives the data error and nothing
// more. Where a line header, a ruler line or a page-break line is cut short,
// the data error is followed by the end of the document, as at 0x0E.
TEST(Fc3Body, DataEndingBeforeTheEndByte)
{
    // A finished paragraph without an end byte; the cases add a line that breaks off, so its cut
    // can be told from the text before it.
    const Bytes hello = Fc3Body().ParagraphEndLine("Hello").Build();
    // A character whose attribute bytes are incomplete is dropped, so "A B" ends with the plain
    // 'B' before 0xC1. The page break is sent before the line's text is read, and a cut ruler
    // still announces what it has: after 0x0C and three skipped bytes, '[' is column 0 and the 'T'
    // column 2. A cut inside the skipped bytes announces an empty list.
    const Case cases[] = {
        {"inside a text line", Fc3Body().BeginLine({0xC0, 0x01}).Text("Hel").Build(),
         Cat({Chars("Hel"), {kDataError}})},
        {"where an attribute byte is due", Concat({Line({0x80}, "A"), Bytes{0x80, 'B', 0xC1}}),
         Cat({Chars("A B"), {kDataError}})},
        {"where a second attribute byte is due", Bytes{0x80, 'B', 0xC1, 0x41},
         Cat({Chars("B"), {kDataError}})},
        {"where a line header is due", hello,
         Cat({Chars("Hello"), {kParagraphEnd, kDataError, kDocumentEnd}})},
        {"inside a line header", Concat({hello, Bytes{0xC0}}),
         Cat({Chars("Hello"), {kParagraphEnd, kDataError, kDocumentEnd}})},
        {"inside a page-break line", Concat({hello, Bytes{0x08, 'x'}}),
         Cat({Chars("Hello"), {kParagraphEnd, kPageBreak, kDataError, kDocumentEnd}})},
        {"inside a ruler line's text", Concat({hello, Bytes{0x0C, 0, 0, 0, '[', '-', 'T'}}),
         Cat({Chars("Hello"), {kParagraphEnd}, TabAnnouncement({2}), {kDataError, kDocumentEnd}})},
        {"inside the bytes a ruler line skips", Concat({hello, Bytes{0x0C, 0}}),
         Cat({Chars("Hello"), {kParagraphEnd}, TabAnnouncement({}), {kDataError, kDocumentEnd}})},
    };
    for (const Case &c : cases) {
        // Kept in a local variable so that the second read continues from the same state.
        FilterInstance inst(Fc3Document(c.body));
        OpenAndRead(inst, VW_FORMAT_FIRST_CHOICE_3);
        Calls got = AfterBodyStart(inst.rec.calls);
        EXPECT_EQ(c.expected, got) << c.name << "\n" << Dump(got);

        // A further read meets the end of the data where a line header is due.
        inst.rec.Clear();
        inst.Read();
        // The opening calls are cut off again because the stops they list differ between cases
        // once a ruler line has been read.
        Calls again = AfterBodyStart(inst.rec.calls);
        // The document end comes here even in the cases cut inside a text line, whose first read
        // gave the data error alone.
        EXPECT_EQ((Calls{kDataError, kDocumentEnd}), again) << c.name << "\n" << Dump(again);
    }
}

} // namespace
} // namespace pfs::test
