// First Choice 2.0 bodies: paragraphs rebuilt from lines by the margins,
// leading spaces as indentation, line spacing at every line end, the
// character bytes, the end of the document and of the data.
#include "docgen/fc2_body.h"
#include "fc_reading.h"

#include <gtest/gtest.h>

namespace pfs::test {
namespace {

using docgen::Bytes;
using docgen::Fc2Body;
namespace fc_attr = docgen::fc_attr;

// Passed as a line's ending, this picks the 0x0D line end, which is reported as Spacing(480).
// Lines built without it are reported as Spacing(240).
constexpr auto Double = Fc2Body::Double;

// A 2.0 document with margins counted from 0 (the file stores them from 1).
Bytes Fc2Document(const Bytes &body, int leftMargin = 0, int rightMargin = 60)
{
    docgen::FcDocument doc;
    doc.version = '2';
    // The defaults 0 and 60 are stored as 1 and 61. Callers pass margins counted from 0, the same
    // scale on which the cases below count columns.
    doc.leftMargin = uint16_t(leftMargin + 1);
    doc.rightMargin = uint16_t(rightMargin + 1);
    return doc.Build(body);
}

// Opens the document, reads it in one go and keeps the calls that come after the body's start, so
// a case lists just what its own bytes cause. Each call builds a new FilterInstance, so no
// margins, attributes or indents carry over from one case to the next.
Calls ReadBody(const Bytes &body, int leftMargin = 0, int rightMargin = 60)
{
    FilterInstance inst(Fc2Document(body, leftMargin, rightMargin));
    OpenAndRead(inst, VW_FORMAT_FIRST_CHOICE_2);
    return AfterBodyStart(inst.rec.calls);
}

// Checks the complete call sequence once, including the announcements that the other tests cut
// away with AfterBodyStart.
TEST(Fc2Body, WholeDocumentFromOpenToEnd)
{
    docgen::FcDocument doc;
    doc.version = '2';
    // Stored margins 1 and 20 mean columns 0 and 19. The line ends below depend on this: 14
    // columns of "  Dear reader," plus the 4 of "this" make 18 and fit, while 15 plus the 5 of
    // "here." make 20 and do not.
    doc.leftMargin = 1;
    doc.rightMargin = 20;
    doc.tabs = {4, 12};
    doc.header1 = "Top";
    Bytes body = Fc2Body()
                     .Line("  Dear reader,")
                     .Text("this ")
                     .Text("line", fc_attr::kBold)
                     .Text(" wraps")
                     .LineEnd()
                     .Line("here.", Double)
                     .End()
                     .Build();
    FilterInstance inst(doc.Build(body));
    OpenAndRead(inst, VW_FORMAT_FIRST_CHOICE_2);

    // The order matters as much as the content. Spacing comes at each line end before the joining
    // space or the paragraph end, the indent comes just before the paragraph end, and Indent(0, 0)
    // follows only where an indent was set. The leading spaces of "  Dear reader," reach the host
    // as Indent(2, 2) and not as characters.
    Calls expected = Cat({
        {"section 0 0 0"},
        TabAnnouncement({4, 12}),
        AttributeAnnouncement(),
        // The header line as a sub-document of its own.
        {Indent(0, 0), trace::Property(12, 1, 0, 0),
         trace::SubdocBegin(VW_SUBDOC_HEADER_FOOTER, 0, 0)},
        Chars("Top"),
        {kParagraphEnd, trace::SubdocEnd(VW_SUBDOC_HEADER_FOOTER, -1)},
        BodyStart(),
        // "  Dear reader," is followed by "this", which fits: a paragraph.
        Chars("Dear reader,"),
        {Spacing(240), Indent(2, 2), kParagraphEnd, Indent(0, 0)},
        Chars("this "),
        {Attr(2, true)},
        Chars("line"),
        {Attr(2, false)},
        Chars(" wraps"),
        // Column 15 + "here." passes the right margin 19: a wrap.
        {Spacing(240)},
        Chars(" here."),
        {Spacing(480), kParagraphEnd, kDocumentEnd},
    });
    EXPECT_EQ(expected, inst.rec.calls) << Dump(inst.rec.calls);
}

// One body with its margins, counted from 0, and the calls it must cause. The margins belong to
// the case because in 2.0 they decide whether a line end is a wrap or a paragraph end.
struct LineCase {
    const char *name;
    Bytes body;
    int leftMargin;
    int rightMargin;
    Calls expected; // after the start of the read
};

// A line end is a wrap when the left margin, the line's length and the next word's length add up
// to more than the right margin. "Hello" and "World" make 10: with right margin 10 they are two
// paragraphs, with 9 one paragraph, and a left margin of 1 makes 11, which wraps at 10 again. The
// joining space is not counted.
TEST(Fc2Body, LineEndsAreJudgedByTheNextWord)
{
    // Indent takes the leading spaces of the paragraph's last line first and those of its first
    // line second, so Indent(3, 0) comes from a last line with three spaces and Indent(0, 5) from
    // a first line with five. A line's own leading spaces do count in its column: "     Hello" is
    // 10 wide, and with "World" 15 passes the margin 12. "Overlong" is wider than its margin 3 but
    // still ends its paragraph, since no word follows it.
    const LineCase cases[] = {
        {"two words that fit are two paragraphs",
         Fc2Body().Line("Hello").Line("World").End().Build(), 0, 10,
         Cat({Chars("Hello"),
              {Spacing(240), kParagraphEnd},
              Chars("World"),
              {Spacing(240), kParagraphEnd, kDocumentEnd}})},
        {"a word past the right margin wraps with one space",
         Fc2Body().Line("Hello").Line("World").End().Build(), 0, 9,
         Cat({Chars("Hello"),
              {Spacing(240)},
              Chars(" World"),
              {Spacing(240), kParagraphEnd, kDocumentEnd}})},
        {"the left margin counts in the column",
         Fc2Body().Line("Hello").Line("World").End().Build(), 1, 10,
         Cat({Chars("Hello"),
              {Spacing(240)},
              Chars(" World"),
              {Spacing(240), kParagraphEnd, kDocumentEnd}})},
        {"0x0D ends lines with double spacing",
         Fc2Body().Line("Hello", Double).Line("World", Double).End().Build(), 0, 9,
         Cat({Chars("Hello"),
              {Spacing(480)},
              Chars(" World"),
              {Spacing(480), kParagraphEnd, kDocumentEnd}})},
        {"a line ending with a space is joined without a second one",
         Fc2Body().Line("Hello ").Line("World").End().Build(), 0, 9,
         Cat({Chars("Hello "),
              {Spacing(240)},
              Chars("World"),
              {Spacing(240), kParagraphEnd, kDocumentEnd}})},
        {"the next word's leading spaces do not count",
         Fc2Body().Line("Hello").Line("   World").End().Build(), 0, 9,
         Cat({Chars("Hello"),
              {Spacing(240)},
              Chars(" World"),
              {Spacing(240), Indent(3, 0), kParagraphEnd, Indent(0, 0), kDocumentEnd}})},
        {"an empty line ends its paragraph without a look at the next",
         Fc2Body().LineEnd().Line("Overlong").End().Build(), 0, 3,
         Cat({{Spacing(240), kParagraphEnd},
              Chars("Overlong"),
              {Spacing(240), kParagraphEnd, kDocumentEnd}})},
        {"a line of three spaces is an indented empty paragraph",
         Fc2Body().Line("   ").End().Build(),
         0,
         60,
         {Spacing(240), Indent(3, 3), kParagraphEnd, Indent(0, 0), kDocumentEnd}},
        {"five spaces on the first line only give a first-line indent",
         Fc2Body().Line("     Hello").Line("World").End().Build(), 0, 12,
         Cat({Chars("Hello"),
              {Spacing(240)},
              Chars(" World"),
              {Spacing(240), Indent(0, 5), kParagraphEnd, Indent(0, 0), kDocumentEnd}})},
        {"five spaces on every line indent the whole paragraph",
         Fc2Body().Line("     Hello").Line("     World").End().Build(), 0, 12,
         Cat({Chars("Hello"),
              {Spacing(240)},
              Chars(" World"),
              {Spacing(240), Indent(5, 5), kParagraphEnd, Indent(0, 0), kDocumentEnd}})},
        {"the end byte in mid-line ends the document without a paragraph end",
         Fc2Body().Text("Hel").End().Text("lo").Build(), 0, 60,
         Cat({Chars("Hel"), {kDocumentEnd}})},
    };
    for (const LineCase &c : cases) {
        Calls got = ReadBody(c.body, c.leftMargin, c.rightMargin);
        // EXPECT lets the remaining cases run after a mismatch, and the case name tells which row
        // of the table failed.
        EXPECT_EQ(c.expected, got) << c.name << "\n" << Dump(got);
    }
}

// A byte with bit 0x80 has an attribute byte after it and carries the character in its low seven
// bits: 0xC1 0x02 is a bold 'A'. Bit 0x40 in the attribute byte announces a second one.
TEST(Fc2Body, CharacterBytes)
{
    // In the second case 0x41 turns on attribute 4 and asks for another byte, whose 0x02 means
    // attribute 10 and whose 0x04 means attribute 11. Between the two letters just the differences
    // are sent, so attribute 4 stays on without a call. 0x82 with attribute 0x08 arrives whole as
    // 130 rather than as 2. A command such as "*NEW PAGE*" gives the page break first and its text
    // is still passed as characters.
    const LineCase cases[] = {
        {"bold A, then a plain byte turns bold off", Bytes{0xC1, 0x02, 'B', 0x0E}, 0, 60,
         Cat({{Attr(2, true)}, Chars("A"), {Attr(2, false)}, Chars("B"), {kDocumentEnd}})},
        {"a second attribute byte gives the flags 0x08 and 0x10",
         Bytes{0xC1, 0x41, 0x02, 0xC1, 0x41, 0x04, 0x0E}, 0, 60,
         Cat({{Attr(4, true), Attr(10, true)},
              Chars("A"),
              {Attr(10, false), Attr(11, true)},
              Chars("A"),
              {kDocumentEnd}})},
        {"attribute bit 0x08 keeps the lead byte as the character",
         Bytes{0x82, 0x08, 0x0E},
         0,
         60,
         {"char 130", kDocumentEnd}},
        {"0xFF is shown as a space but is not a leading space", Bytes{0xFF, 0x08, 'A', 0x0C, 0x0E},
         0, 60, Cat({Chars(" A"), {Spacing(240), kParagraphEnd, kDocumentEnd}})},
        {"an attributed space at the line start is a leading space",
         Bytes{0xA0, 0x00, 'A', 0x0C, 0x0E}, 0, 60,
         Cat({Chars("A"),
              {Spacing(240), Indent(1, 1), kParagraphEnd, Indent(0, 0), kDocumentEnd}})},
        {"control bytes pass as characters",
         Bytes{0x09, 0x0B, 0x00, 0x0E},
         0,
         60,
         {"char 9", "char 11", "char 0", kDocumentEnd}},
        {"a decoded line-end value is a character",
         Fc2Body().Attributed(0x0C).End().Build(),
         0,
         60,
         {"char 12", kDocumentEnd}},
        {"a star that opens no command is a character",
         Fc2Body().Line("2*3 *NEW PAGE*").End().Build(), 0, 60,
         Cat({Chars("2*3 "),
              {kPageBreak},
              Chars("*NEW PAGE*"),
              {Spacing(240), kParagraphEnd, kDocumentEnd}})},
    };
    for (const LineCase &c : cases) {
        Calls got = ReadBody(c.body, c.leftMargin, c.rightMargin);
        EXPECT_EQ(c.expected, got) << c.name << "\n" << Dump(got);
    }
}

// The body must end with 0x0E. When the data ends first, the host hears of
// it through the data-error callback and the document ends as at 0x0E;
// a character whose attribute byte is missing is not passed.
TEST(Fc2Body, DataEndingBeforeTheEndByteEndsTheDocument)
{
    // In the attribute-byte case of the look-ahead the unfinished character does not count, so the
    // next word is empty and the line ends its paragraph, although "AB" is already past margin 1.
    // In the last case "CD" does count up to the end of the data: 2 + 2 passes margin 2, and the
    // line wraps.
    const LineCase cases[] = {
        {"in mid-line", Fc2Body().Text("Hel").Build(), 0, 60,
         Cat({Chars("Hel"), {kDataError, kDocumentEnd}})},
        {"after a paragraph", Fc2Body().Line("Hello").Build(), 0, 60,
         Cat({Chars("Hello"), {Spacing(240), kParagraphEnd, kDataError, kDocumentEnd}})},
        {"where the attribute byte is due", Bytes{'A', 0xC1}, 0, 60,
         Cat({Chars("A"), {kDataError, kDocumentEnd}})},
        {"where the second attribute byte is due", Bytes{'A', 0xC1, 0x41}, 0, 60,
         Cat({Chars("A"), {kDataError, kDocumentEnd}})},
        // The look-ahead's chain of attribute bytes must stop at the end
        // of the data, whose value has bit 0x40 set.
        {"inside the next word's attribute bytes", Bytes{'A', 'B', 0x0C, 0xC1, 0x41}, 0, 1,
         Cat({Chars("AB"), {Spacing(240), kParagraphEnd, kDataError, kDocumentEnd}})},
        {"inside the next word", Bytes{'A', 'B', 0x0C, 'C', 'D'}, 0, 2,
         Cat({Chars("AB"), {Spacing(240)}, Chars(" CD"), {kDataError, kDocumentEnd}})},
    };
    for (const LineCase &c : cases) {
        // The instance is kept here instead of going through ReadBody because the second read
        // below must go on from the state the first one left.
        FilterInstance inst(Fc2Document(c.body, c.leftMargin, c.rightMargin));
        OpenAndRead(inst, VW_FORMAT_FIRST_CHOICE_2);
        Calls got = AfterBodyStart(inst.rec.calls);
        EXPECT_EQ(c.expected, got) << c.name << "\n" << Dump(got);

        // A further read meets the same end at once.
        inst.rec.Clear();
        inst.Read();
        // No characters and no paragraph end may come again: the second read gives its opening
        // calls and then the same two closing calls.
        EXPECT_EQ(Cat({ReadStart(), {kDataError, kDocumentEnd}}), inst.rec.calls)
            << c.name << "\n"
            << Dump(inst.rec.calls);
    }
}

// The look-ahead takes attribute bytes for as long as each has bit 0x40, one
// more than the reader itself, and decodes characters as the reader does.
TEST(Fc2Body, LookAheadMeasuresTheNextWord)
{
    // Every case puts its bytes after "Hello", which fills 5 columns from left margin 0. With
    // right margin 7 the next word may therefore be 2 characters long: "AB" fits and "ABC" wraps.
    struct Case {
        const char *name;
        Bytes next; // what follows "Hello" and its line end
        int rightMargin;
        // True when the line end must give a joining space, false when it must give a paragraph
        // end.
        bool wraps;
    } cases[] = {
        {"a word that ends the margin exactly fits", {'A', 'B', ' ', 'C', 0x0E}, 7, false},
        {"one character more does not", {'A', 'B', 'C', 0x0C, 0x0E}, 7, true},
        {"a chain of attribute bytes is one character",
         {0xC1, 0x41, 0x42, 0x02, 'B', 0x0E},
         7,
         false},
        {"an attributed space ends the word", {'A', 'B', 0xA0, 0x00, 'C', 0x0E}, 7, false},
        {"0xFF counts as a letter", {'A', 'B', 0xFF, 0x08, 0x0E}, 7, true},
        {"an empty next line never wraps", {0x0C, 0x0E}, 0, false},
        {"the end byte ends the word", {'A', 'B', 0x0E, 'C'}, 7, false},
    };
    for (const Case &c : cases) {
        // Raw adds the bytes as they stand, so a case can hold attribute chains and its own end
        // byte 0x0E.
        FilterInstance inst(
            Fc2Document(Fc2Body().Line("Hello").Raw(c.next).Build(), 0, c.rightMargin));
        ASSERT_EQ(inst.Open(VW_FORMAT_FIRST_CHOICE_2), 0);
        inst.Read();
        Calls got = AfterBodyStart(inst.rec.calls);
        // Guards the index 6 below; a shorter list would be read past its end.
        ASSERT_GE(got.size(), 7u) << c.name;
        // Calls 0 to 4 are the letters of "Hello" and call 5 is the line spacing, so call 6 shows
        // how the line end was judged. The later calls are left unchecked but for the last.
        EXPECT_EQ(got[6], c.wraps ? trace::Char(' ') : kParagraphEnd) << c.name << "\n"
                                                                      << Dump(got);
        // Whatever the look-ahead read, the reader goes on right after the
        // line end.
        EXPECT_EQ(inst.rec.calls.back(), kDocumentEnd) << c.name;
    }
}

// A stop asked for at a paragraph end takes effect at once: the read returns with the paragraph
// end as its last call, and the next read starts with the character after that line end.
TEST(Fc2Body, StopAtAParagraphEndAndGoOnWithTheNextRead)
{
    // With the default right margin 60 both lines fit easily, 6 + 3 columns, so each one is a
    // paragraph of its own.
    FilterInstance inst(Fc2Document(Fc2Body().Line("   One").Line("Two").End().Build()));
    inst.rec.StopAtEveryParagraph();
    ASSERT_EQ(inst.Open(VW_FORMAT_FIRST_CHOICE_2), 0);

    inst.Read();
    // The Indent(0, 0) that follows an indented paragraph in an uninterrupted read is not sent
    // when the host stops here.
    EXPECT_EQ(Cat({ReadStart(), Chars("One"), {Spacing(240), Indent(3, 3), kParagraphEnd}}),
              inst.rec.calls)
        << Dump(inst.rec.calls);

    inst.rec.Clear();
    inst.Read();
    // The three leading spaces of the first paragraph must not leak into this one, so no indent
    // comes before its paragraph end.
    EXPECT_EQ(Cat({ReadStart(), Chars("Two"), {Spacing(240), kParagraphEnd}}), inst.rec.calls)
        << Dump(inst.rec.calls);

    inst.rec.Clear();
    inst.Read();
    // The end byte is left for a read of its own, and as it is present there is no data error.
    EXPECT_EQ(Cat({ReadStart(), {kDocumentEnd}}), inst.rec.calls) << Dump(inst.rec.calls);
}

// The counterpart of the test above: the host asks for a stop at each paragraph, but one read goes
// through to the end of the document.
TEST(Fc2Body, NoStopWhileAHeaderOrFooterIsDeliveredWhole)
{
    FilterInstance inst(Fc2Document(Fc2Body().Line("One").Line("Two").End().Build(), 0, 60));
    inst.rec.StopAtEveryParagraph();
    ASSERT_EQ(inst.Open(VW_FORMAT_FIRST_CHOICE_2), 0);
    // The flag is set by hand between Open and Read, so that ordinary body text is read as if it
    // belonged to a header or footer.
    inst.State().inHeaderFooter = 1;
    inst.Read();
    EXPECT_EQ(Cat({ReadStart(),
                   Chars("One"),
                   {Spacing(240), kParagraphEnd},
                   Chars("Two"),
                   {Spacing(240), kParagraphEnd, kDocumentEnd}}),
              inst.rec.calls)
        << Dump(inst.rec.calls);
}

} // namespace
} // namespace pfs::test
