// The body reader of PFS: Write A and B and IBM Writing Assistant, read as a
// host reads it: documents built by docgen, opened with VwStreamOpen, read to
// the end, the calls compared with what the document must give.
#include "body_reading.h"
#include "docgen/docgen.h"
#include "docgen/write_body.h"
#include "filter_instance.h"
#include "global_option.h"
#include "input/input_buffer.h"
#include "readers/body_readers.h"
#include "trace_notation.h"

#include <gtest/gtest.h>
#include <string>

namespace pfs::test {
namespace {

using docgen::Bytes;
using docgen::kStyleBold;
using docgen::kStyleUnderline;
using docgen::WriteBody;
using docgen::WriteDocument;
using docgen::WriteVariant;

// --- whole documents --------------------------------------------------------

TEST(WriteBodyDocument, WriteBReadsWrappedLinesIndentationAndAttributes)
{
    // Columns 10 to 40: the first line fills them, so "the" did not fit.
    WriteBody body;
    // Columns 10 to 40 are 31 columns. The first line takes 30, so a space and "the" would need 34
    // and the line end is a wrap. "the lazy dog." is followed by an empty line and therefore ends
    // its paragraph. The indented line takes 27, and a space and "paragraph." would make 38, so it
    // wraps too.
    body.LineEnd()
        .Text("The ")
        .Styled("quick", kStyleBold)
        .Text(" brown fox jumps over")
        .LineEnd()
        .Line("the lazy dog.")
        .LineEnd()
        .Line("     Indented first line of")
        .Line("paragraph.")
        .End();
    // A wrap is delivered as one space. The five leading spaces are not delivered as characters
    // but as the second value of Indent, the first line's; the first value is 0 because the last
    // line starts at the margin.
    Calls expected = Cat({{"section 0 0 0"},
                          ReadStart(),
                          Chars("The "),
                          {AttrOn(VW_ATTR_BOLD)},
                          Chars("quick"),
                          {AttrOff(VW_ATTR_BOLD)},
                          Chars(" brown fox jumps over the lazy dog."),
                          {kParagraphEnd},
                          {kParagraphEnd}, // the empty line
                          Chars("Indented first line of paragraph."),
                          {Indent(0, 5), kParagraphEnd, Indent(0, 0), kDocumentEnd}});
    for (std::optional<uint32_t> units : {std::optional<uint32_t>(), std::optional<uint32_t>(1)}) {
        ScopedBufferUnits buffer(units);
        Bytes doc = WriteDoc(WriteVariant::WriteB, body, 11, 41);
        PiecewiseReading r = ReadInOnePass(doc, VW_FORMAT_PFS_WRITE_B);
        EXPECT_EQ(r.calls, expected) << Dump(r.calls);
        // Nothing asks the reader to stop here, so a single read must reach the document end.
        EXPECT_EQ(r.reads, 1);
        EXPECT_FALSE(r.dataError);
    }
}

TEST(WriteBodyDocument, WriteAReadsHeaderCommandPageMarkAndIndentedParagraph)
{
    WriteDocument doc;
    doc.variant = WriteVariant::WriteA;
    doc.leftMargin = 1; // columns 0 to 29
    doc.rightMargin = 30;
    doc.header1 = "Report";
    // Thirty columns are available. "   Every line of this" takes 21, and a space and "paragraph"
    // would make 31, so that line end is a wrap. "*NEW PAGE*" takes 10 and "Every" would still
    // fit, so its line end is a paragraph end.
    WriteBody body(WriteVariant::WriteA);
    body.LineEnd()
        .Line("*NEW PAGE*")
        .Line("   Every line of this")
        .Text("   paragraph")
        .PageMark()
        .Text(" is indented")
        .LineEnd()
        .End();

    PiecewiseReading r = ReadInOnePass(doc.Build(body.Build()), VW_FORMAT_PFS_WRITE_A);
    // The header is delivered as a sub-document before the body's own start. The command gives a
    // page break and its characters are delivered as well. The page mark inside the last paragraph
    // leaves no trace in the calls.
    Calls expected =
        Cat({{"section 0 0 0", "property 21 0 0 0", "property 23 0 0 0"},
             AttributeAnnouncement(),
             {"property 13 0 0 0", "property 12 1 0 0"},
             {"subdoc-begin 0xA00A0000 0 0", "property 12 3 0 0"},
             Chars("Report"),
             {kParagraphEnd, "subdoc-end 0xA00A0000 -1"},
             {"property 13 0 0 0", "property 12 1 0 0", "start-value 24", Spacing(240)},
             {"page-break 4"},
             Chars("*NEW PAGE*"),
             {kParagraphEnd},
             Chars("Every line of this paragraph is indented"),
             {Indent(3, 3), kParagraphEnd, Indent(0, 0), kDocumentEnd}});
    EXPECT_EQ(r.calls, expected) << Dump(r.calls);
}

TEST(WriteBodyDocument, WritingAssistantDecodesPackedCharactersAndTranslates)
{
    WriteBody body(WriteVariant::IbmWritingAssistant);
    body.LineEnd()
        .Text("Plain ")
        .Styled("bold", kStyleBold)
        .Text(" and ")
        .Styled("under", kStyleUnderline)
        .LineEnd()
        .Text("Box \xB0\xB2\xB9\xBC")
        .LineEnd()
        .End();
    PiecewiseReading r = ReadInOnePass(WriteDoc(WriteVariant::IbmWritingAssistant, body),
                                       VW_FORMAT_IBM_WRITING_ASSIST);
    // The underline runs up to the line end, so its AttrOff comes only with the next plain
    // character, after the paragraph end. The characters of the box line are expected in their
    // translated form, for example 0xB0 as 0xB3.
    Calls expected = Cat({{"section 0 0 0"},
                          ReadStart(),
                          Chars("Plain "),
                          {AttrOn(VW_ATTR_BOLD)},
                          Chars("bold"),
                          {AttrOff(VW_ATTR_BOLD)},
                          Chars(" and "),
                          {AttrOn(VW_ATTR_UNDERLINE)},
                          Chars("under"),
                          {kParagraphEnd, AttrOff(VW_ATTR_UNDERLINE)},
                          Chars("Box \xB3\xBF\xD9\xE0"),
                          {kParagraphEnd, kDocumentEnd}});
    EXPECT_EQ(r.calls, expected) << Dump(r.calls);
}

// --- line ends --------------------------------------------------------------

TEST(WriteBodyLineEnds, TheFirstLineEndIsDroppedOncePerDocument)
{
    WriteBody body;
    // There is no opening line end here, so the one after "Hello" is the first and is dropped
    // without even a space: "Helloworld".
    body.Line("Hello").Line("world").Line("again").End();
    EXPECT_EQ(
        ReadWriteBodyOf(WriteVariant::WriteB, body),
        Cat({Chars("Helloworld"), {kParagraphEnd}, Chars("again"), {kParagraphEnd, kDocumentEnd}}));

    // Not once per read: the second read keeps its line end.
    WriteBody two;
    two.LineEnd().Line("One").Line("Two").End();
    FilterInstance inst(WriteDoc(WriteVariant::WriteB, two));
    inst.rec.StopAtEveryParagraph();
    ASSERT_EQ(inst.Open(VW_FORMAT_PFS_WRITE_B), 0);
    // This read uses up the dropped line end and stops after "One". If the next read dropped one
    // again, the paragraph end after "Two" would be missing.
    inst.Read();
    inst.rec.Clear();
    inst.Read();
    EXPECT_EQ(inst.rec.calls, Cat({ReadStart(), Chars("Two"), {kParagraphEnd}}));
}

struct FitCase {
    const char *name;
    uint16_t left, right; // stored, from 1
    WriteBody body;
    Calls expected;
};

// A line end is a paragraph end when a space and the next word would still have fitted on the
// line; otherwise it is a wrap. "alpha", a space and "bravo" need 11 columns: stored margins 11
// and 21 give exactly 11, while 11 and 20 give only 10.
TEST(WriteBodyLineEnds, TheNextWordsFitDecidesSoftOrHard)
{
    auto twoWords = [] {
        WriteBody b;
        b.LineEnd().Line("alpha").Line("bravo").End();
        return b;
    };
    // The line already ends with a space, so the wrap must not add a second one: the result is
    // still "alpha bravo".
    WriteBody trailingSpace;
    trailingSpace.LineEnd().Line("alpha ").Line("bravo").End();
    // The three spaces are not delivered between the words; they become the first value of Indent,
    // the last line's.
    WriteBody leadingSpacesOfNextLine;
    leadingSpacesOfNextLine.LineEnd().Line("alpha").Line("   bravo").End();
    // The styled "bra" takes six bytes but three columns. Counted by bytes, the word would be
    // eight long and the line would wrap at these margins instead of ending the paragraph.
    WriteBody wideCharacters; // a two-byte character counts once
    wideCharacters.LineEnd().Line("alpha").Styled("bra", kStyleBold).Text("vo").LineEnd().End();
    // Seventeen characters stand in eleven columns, so even a word of one letter does not fit and
    // the line end is a wrap.
    WriteBody pastTheMargin; // a line already beyond the margin
    pastTheMargin.LineEnd().Line("alphabravocharlie").Line("d").End();
    // There is no word to measure on an empty line, so the end of "alpha" is a paragraph end, and
    // the empty line gives another.
    WriteBody nextLineEmpty;
    nextLineEmpty.LineEnd().Line("alpha").LineEnd().End();

    const Calls twoParagraphs =
        Cat({Chars("alpha"), {kParagraphEnd}, Chars("bravo"), {kParagraphEnd, kDocumentEnd}});
    const Calls oneParagraph = Cat({Chars("alpha bravo"), {kParagraphEnd, kDocumentEnd}});
    FitCase cases[] = {
        {"fits exactly", 11, 21, twoWords(), twoParagraphs},
        {"one column short", 11, 20, twoWords(), oneParagraph},
        {"line ends with a space", 11, 20, trailingSpace, oneParagraph},
        {"next line's leading spaces are not measured", 11, 20, leadingSpacesOfNextLine,
         Cat({Chars("alpha bravo"), {Indent(3, 0), kParagraphEnd, Indent(0, 0), kDocumentEnd}})},
        {"two-byte characters count once, fit", 11, 21, wideCharacters,
         Cat({Chars("alpha"),
              {kParagraphEnd, AttrOn(VW_ATTR_BOLD)},
              Chars("bra"),
              {AttrOff(VW_ATTR_BOLD)},
              Chars("vo"),
              {kParagraphEnd, kDocumentEnd}})},
        {"past the margin", 1, 11, pastTheMargin,
         Cat({Chars("alphabravocharlie d"), {kParagraphEnd, kDocumentEnd}})},
        {"next line empty", 1, 6, nextLineEmpty,
         Cat({Chars("alpha"), {kParagraphEnd, kParagraphEnd, kDocumentEnd}})},
    };
    for (const FitCase &c : cases) {
        Calls got = ReadWriteBodyOf(WriteVariant::WriteB, c.body, c.left, c.right);
        EXPECT_EQ(got, c.expected) << c.name << "\n" << Dump(got);
    }
}

// The look-ahead reads the next line's first word to its end, even once it
// is known not to fit: a word that runs into the next input block makes the
// host deliver that block, and the input then seeks back to the line end.
TEST(WriteBodyLineEnds, TheLookAheadReadsTheWholeNextWord)
{
    ScopedBufferUnits smallBlocks(1);
    Bytes bytes(1020, 'x');
    // The word starts at offset 1020 and its line end is the last byte of the input.
    docgen::Append(bytes, "abcdefgh\r");
    FilterInstance inst(bytes);
    // NextWordFits is called directly, without opening the document, so the input handle and the
    // margin it uses are set by hand.
    inst.State().input = inst.handle;
    // With the margin at column 0 and the line also at column 0, the word is too long well before
    // its last letter.
    inst.State().rightMargin = 0;
    for (int i = 0; i < 1020; ++i) {
        (void)InputGetByte(inst.handle);
    }
    // The counts are taken after the input has been moved to the word, so the differences below
    // belong to the look-ahead alone.
    const int readsBefore = inst.stream.reads;
    const int seeksBefore = inst.stream.seeks;

    // Starting from true makes sure that the false below was written by the call.
    bool fits = true;
    NextWordFits(inst.handle, 0, &fits, &inst.State());
    EXPECT_FALSE(fits);
    EXPECT_EQ(inst.stream.reads, readsBefore + 1) << "the block holding the word's end";
    EXPECT_EQ(inst.stream.seeks, seeksBefore + 1) << "back to the line end";
    // The look-ahead must leave the position where it found it, or the letters it measured would
    // be missing from the text.
    EXPECT_EQ(InputTell(inst.handle), 1020u);
    EXPECT_EQ(InputGetByte(inst.handle), 'a');
}

TEST(WriteBodyLineEnds, BlankLinesEndParagraphsWithoutIndentation)
{
    WriteBody body;
    // The first line end is the dropped one and the second makes an empty paragraph. The line of
    // three spaces has no text to indent, so its spaces are delivered as characters and no Indent
    // is announced.
    body.LineEnd().LineEnd().Line("   ").Line("x").End();
    EXPECT_EQ(ReadWriteBodyOf(WriteVariant::WriteB, body), Cat({{kParagraphEnd},
                                                                Chars("   "),
                                                                {kParagraphEnd},
                                                                Chars("x"),
                                                                {kParagraphEnd, kDocumentEnd}}));
}

// Indent takes the last line's leading spaces first and the first line's second. After an indented
// paragraph an Indent(0, 0) follows, before whatever comes next; the unindented paragraphs of the
// other tests have none.
TEST(WriteBodyLineEnds, IndentationComesFromTheFirstAndTheLastLine)
{
    struct Case {
        const char *name;
        WriteBody body;
        Calls expected;
    };
    // Adds the opening line end that the reader drops, so that the first text given keeps its own
    // line end, and byte 14 after the last.
    auto lines = [](std::initializer_list<const char *> texts) {
        WriteBody b;
        b.LineEnd();
        for (const char *t : texts) {
            b.Line(t);
        }
        b.End();
        return b;
    };
    // With eleven columns, "one two" takes seven, and a space and "three" would make 13, so the
    // lines join. In the last case the empty line ends the first paragraph and then forms one of
    // its own, before which the indentation goes back to 0.
    Case cases[] = {
        {"every line indented", lines({"     one two", "     three"}),
         Cat({Chars("one two three"), {Indent(5, 5), kParagraphEnd, Indent(0, 0), kDocumentEnd}})},
        {"only the last line", lines({"one two", "  three"}),
         Cat({Chars("one two three"), {Indent(2, 0), kParagraphEnd, Indent(0, 0), kDocumentEnd}})},
        {"two paragraphs, each its own", lines({"  one", "", "  two"}),
         Cat({Chars("one"),
              {Indent(2, 2), kParagraphEnd, Indent(0, 0), kParagraphEnd},
              Chars("two"),
              {Indent(2, 2), kParagraphEnd, Indent(0, 0), kDocumentEnd}})},
    };
    for (const Case &c : cases) {
        // Columns 10 to 20: each line's next word does not fit.
        Calls got = ReadWriteBodyOf(WriteVariant::WriteB, c.body, 11, 21);
        EXPECT_EQ(got, c.expected) << c.name << "\n" << Dump(got);
    }
}

TEST(WriteBodyLineEnds, ByteFourteenEndsTheDocumentMidLine)
{
    WriteBody body;
    // The page mark neither splits "abc" nor adds to it. Byte 14 comes without a line end before
    // it, so no paragraph end is delivered, and the text after it is not read.
    body.LineEnd().Text("ab").PageMark().Text("c").End().Text("never");
    EXPECT_EQ(ReadWriteBodyOf(WriteVariant::WriteB, body), Cat({Chars("abc"), {kDocumentEnd}}));
}

// --- characters -------------------------------------------------------------

struct CharCase {
    const char *name;
    WriteVariant variant;
    Bytes bytes; // between the dropped first line end and byte 14
    Calls expected;
};

TEST(WriteBodyCharacters, DecodingByVariant)
{
    // In Write a byte with the top bit set is followed by a flag byte. The character is the lead
    // byte without its top bit, so 0xC1 gives 0x41, 'A'. Only the low five flag bits count: 0xE2
    // acts as 0x02, bold. A decoded 14, from 0x8E 0x00, is a character and does not end the
    // document as a plain byte 14 does.
    const WriteVariant b = WriteVariant::WriteB;
    // In Writing Assistant 0x80 to 0xBF stand alone, and from 0xC0 an attribute byte follows. Its
    // bits 0x10 and 0x20 choose how the lead is cut: 0xC1 gives 0x41 with 0x10, 0x81 with 0x20,
    // and 0x01 with both or neither; 0xE0 stays whole. Translation comes after that, so 0xCF 0x01
    // becomes 0x0F and then 0xE4.
    const WriteVariant ibm = WriteVariant::IbmWritingAssistant;
    auto ch = [](unsigned c) { return trace::Char(uint16_t(c)); };
    // Attribute calls come just before the character that changes them. The underlined space at a
    // line start is taken as indentation, so its character is not delivered although its attribute
    // calls are. An asterisk is tested after decoding, so 0xAA 0x00 opens a command just as a
    // plain one would.
    CharCase cases[] = {
        {"Write: lead without top bit, five flags",
         b,
         {0xC1, 0x02, 'b'},
         {AttrOn(VW_ATTR_BOLD), ch('A'), AttrOff(VW_ATTR_BOLD), ch('b')}},
        {"Write: high bits of the flags ignored", b, {0xC1, 0xE2}, {AttrOn(VW_ATTR_BOLD), ch('A')}},
        {"Write: all five flags",
         b,
         {0xC1, 0x1F},
         {AttrOn(4), AttrOn(3), AttrOn(2), AttrOn(10), AttrOn(11), ch('A')}},
        {"Write: decoded control codes are characters",
         b,
         {0x8C, 0x00, 0x8D, 0x00, 0x8E, 0x00},
         {ch(12), ch(13), ch(14)}},
        {"Write: bytes 7 and 9 are characters", b, {7, 9}, {ch(7), ch(9)}},
        {"Write: no translation", b, {0x0F, 0xB0, 0x00}, {ch(0x0F), ch(0x30)}},
        {"Writing Assistant: 0x10 keeps seven bits",
         ibm,
         {0xC1, 0x12},
         {AttrOn(VW_ATTR_BOLD), ch(0x41)}},
        {"Writing Assistant: 0x20 drops bit 6",
         ibm,
         {0xC1, 0x22},
         {AttrOn(VW_ATTR_BOLD), ch(0x81)}},
        {"Writing Assistant: neither keeps six bits",
         ibm,
         {0xC1, 0x02},
         {AttrOn(VW_ATTR_BOLD), ch(0x01)}},
        {"Writing Assistant: both keep six bits", ibm, {0xC1, 0x32}, {AttrOn(2), ch(0x01)}},
        {"Writing Assistant: 0xE0 stays",
         ibm,
         {0xE0, 0x02, 0xE0, 0x30},
         {AttrOn(VW_ATTR_BOLD), ch(0xE0), AttrOff(VW_ATTR_BOLD), ch(0xE0)}},
        {"Writing Assistant: four flags only",
         ibm,
         {0xC1, 0x1F},
         {AttrOn(4), AttrOn(3), AttrOn(2), AttrOn(11), ch(0x41)}},
        {"Writing Assistant: translation of one-byte characters",
         ibm,
         {0x0F, 0x11, 0x12, 0x16, 0x1A, 0x1F, 0xB0, 0xB2, 0xB8, 0xB9, 0xBC, 0xBF},
         {ch(0xE4), ch(0xE6), ch(0xEB), ch(0xF0), ch(0xF6), ch(0xFE), ch(0xB3), ch(0xBF), ch(0xC5),
          ch(0xD9), ch(0xE0), ch(0xE3)}},
        {"Writing Assistant: translation after decoding",
         ibm,
         {0xCF, 0x01},
         {AttrOn(VW_ATTR_UNDERLINE), ch(0xE4)}},
        {"Writing Assistant: one-byte 0x80 to 0xBF", ibm, {0x80, 0xAF}, {ch(0x80), ch(0xAF)}},
        {"a two-byte space at the line start counts as leading",
         b,
         {0xA0, 0x01, 'x'},
         {AttrOn(VW_ATTR_UNDERLINE), AttrOff(VW_ATTR_UNDERLINE), ch('x')}},
        {"an asterisk that opens no command", b, {'2', '*', '3'}, {ch('2'), ch('*'), ch('3')}},
        {"an encoded asterisk opens a command",
         b,
         {0xAA, 0x00, 'N', '*'},
         {"page-break 4", ch('*'), ch('N'), ch('*')}},
    };
    for (const CharCase &c : cases) {
        WriteBody body(c.variant);
        body.LineEnd().Raw(c.bytes).End();
        Calls expected = c.expected;
        // Byte 14 follows the bytes directly, so the document end comes with no paragraph end
        // before it, and an attribute still in force is not switched off first.
        expected.push_back(kDocumentEnd);
        Calls got = ReadWriteBodyOf(c.variant, body);
        EXPECT_EQ(got, expected) << c.name << "\n" << Dump(got);
    }
}

TEST(WriteBodyCharacters, WritingAssistantMeasuresAnyHighByteAsTwo)
{
    // Columns 0 to 3. The next line holds 0x85 'x': as one byte with its
    // follower, the word is one column long and fits after "ab".
    WriteBody body(WriteVariant::IbmWritingAssistant);
    // The four columns hold "ab", a space and one column more. Measured as two columns, the word
    // would need five and the line would wrap. The pair is one only for measuring: the reading
    // delivers 0x85 and 'x' as two characters.
    body.LineEnd().Line("ab").Raw({0x85, 'x'}).LineEnd().End();
    EXPECT_EQ(ReadWriteBodyOf(WriteVariant::IbmWritingAssistant, body, 1, 4),
              Cat({Chars("ab"), {kParagraphEnd}, Chars("\x85x"), {kParagraphEnd, kDocumentEnd}}));
}

} // namespace
} // namespace pfs::test
