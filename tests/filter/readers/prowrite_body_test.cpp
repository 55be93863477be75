// The body reader of Professional Write 1 and 2, read as a host reads it:
// documents built by docgen, opened with VwStreamOpen, read to the end, the
// calls compared with what the document must give.
#include "body_reading.h"
#include "docgen/docgen.h"
#include "docgen/prowrite_body.h"
#include "filter_instance.h"
#include "global_option.h"
#include "trace_notation.h"

#include <gtest/gtest.h>
#include <string>

namespace pfs::test {
namespace {

using docgen::Bytes;
using docgen::kStyleBold;
using docgen::kStyleUnderline;
using docgen::LineCode;
using docgen::ProWriteBody;
using docgen::WriteDocument;
using docgen::WriteVariant;

// Announced by a line code: code 1 gives kSingle and code 3 gives kDouble, while codes 0 and 2
// announce no spacing. A code between two lines counts twice, as the end of one line and the start
// of the next, so the lists below often hold the same spacing on both sides of a space or a
// paragraph break.
const std::string kSingle = Spacing(240);
const std::string kDouble = Spacing(480);

// Sets nothing but the variant, so the cases built through here run on the default layout of
// WriteDocument. The variant has to match the format id that callers pass when they open the
// result.
Bytes ProWriteDoc(const ProWriteBody &body)
{
    WriteDocument doc;
    doc.variant = WriteVariant::ProWrite2;
    return doc.Build(body.Build());
}

// For the case tables: the result is compared with lists that begin at the body's own first call,
// without the section call or the announcements that start a read.
Calls ReadProWriteBodyOf(const ProWriteBody &body)
{
    return ReadBodyOf(ProWriteDoc(body), VW_FORMAT_PROFESSIONAL_WRITE2);
}

// One call as a string, so that it can stand in a brace list between property calls. Pass high
// bytes as numbers such as 0xC1: where char is signed, '\xC1' would be widened to a negative value
// and come out as 0xFFC1.
std::string Ch(unsigned c)
{
    return trace::Char(uint16_t(c));
}

// --- whole documents --------------------------------------------------------

TEST(ProWriteBodyDocument, ProfessionalWrite1ReadsCodesIndentationAttributesAndRecords)
{
    WriteDocument doc;
    doc.variant = WriteVariant::ProWrite1;
    doc.tabs = {{8}};
    doc.header1 = "Title";
    doc.headerAttr = kStyleBold;
    doc.headerAlign = docgen::kAlignRight;
    ProWriteBody body;
    // Each line is written as its code followed by its text, so a line ends only where the next
    // code stands. That is why a bare Code(Joined) comes before End: without it the last paragraph
    // would meet the end mark with no code to close it, and no paragraph break would be given.
    body.Line(LineCode::Paragraph, "    Heading")
        .Line(LineCode::Joined, "The first line of a")
        .Code(LineCode::Paragraph)
        .Text("paragraph in ")
        .Styled("bold", kStyleBold)
        .Text(".")
        .Line(LineCode::ParagraphDouble, "Double spaced.")
        .Code(LineCode::Joined)
        .Record(docgen::MarginsRecord(6, 61))
        .Code(LineCode::Joined)
        .End();

    FilterInstance inst(doc.Build(body.Build()));
    ASSERT_EQ(inst.Open(VW_FORMAT_PROFESSIONAL_WRITE1), 0);
    inst.Section();
    inst.ReadToEnd(10);
    // The four spaces before "Heading" are not passed as characters; they come back as Indent(4,
    // 4) just before the break. Code 1 after "of a" gives its spacing, the space that joins the
    // lines, and its spacing again. The bold paragraph has no indentation, so Indent(0, 0) undoes
    // the 4 left by the heading. The last code 0 is followed directly by the end mark and adds no
    // break.
    Calls expected =
        Cat({{"section 0 0 0"},
             TabAnnouncement({8}),
             AttributeAnnouncement(),
             {Indent(0, 0), "property 12 1 0 0"},
             {"subdoc-begin 0xA00A0000 0 0", AttrOn(VW_ATTR_BOLD), "property 12 2 0 0"},
             Chars("Title"),
             {kParagraphEnd, AttrOff(VW_ATTR_BOLD), "subdoc-end 0xA00A0000 -1"},
             BodyStart(),
             {kSingle},
             Chars("Heading"),
             {Indent(4, 4), kParagraphEnd},
             Chars("The first line of a"),
             {kSingle},
             Chars(" "),
             {kSingle},
             Chars("paragraph in "),
             {AttrOn(VW_ATTR_BOLD)},
             Chars("bold"),
             {AttrOff(VW_ATTR_BOLD)},
             Chars("."),
             {kDouble, Indent(0, 0), kParagraphEnd, kDouble},
             Chars("Double spaced."),
             {kParagraphEnd},
             {kParagraphEnd}, // the line of a code and a record
             {kDocumentEnd}});
    EXPECT_EQ(inst.rec.calls, expected) << Dump(inst.rec.calls);
    // The record in the body holds columns 6 and 61, and the state keeps each less one: 5 and 60.
    EXPECT_EQ(inst.State().leftMargin, 5);
    EXPECT_EQ(inst.State().rightMargin, 60);
    // Was 4 after "Heading" and went back to 0 with the Indent(0, 0) of the next paragraph.
    EXPECT_EQ(inst.State().lastIndent, 0);
}

TEST(ProWriteBodyDocument, ProfessionalWrite2ReadsSuppressionAndHighCharacters)
{
    WriteDocument doc;
    doc.variant = WriteVariant::ProWrite2;
    doc.records = {docgen::MarginsRecord(5, 75)};
    ProWriteBody body;
    // "hidden" is dropped because it follows a line opened by code 2 and is itself opened by code
    // 2. "after", opened by code 0, is delivered again.
    body.Line(LineCode::Suppress, "Shown")
        .Code(LineCode::Suppress)
        .Text("hidden")
        .Line(LineCode::Joined, "after")
        .Code(LineCode::Paragraph)
        .Styled("\xE9t\xE9", kStyleUnderline)
        .Code(LineCode::Joined)
        .End();
    // One run without a unit count and one with a count of 1; both must give the same calls.
    for (std::optional<uint32_t> units : {std::optional<uint32_t>(), std::optional<uint32_t>(1)}) {
        // Declared before the instance, so the setting is in place when the document is opened
        // and, as locals are destroyed in reverse order, still holds when the instance goes away.
        ScopedBufferUnits buffer(units);
        FilterInstance inst(doc.Build(body.Build()));
        ASSERT_EQ(inst.Open(VW_FORMAT_PROFESSIONAL_WRITE2), 0);
        // Checked before the first read: these margins come from the record in the document's own
        // list, which opening has already applied. Stored 5 and 75 become 4 and 74.
        EXPECT_EQ(inst.State().leftMargin, 4);
        EXPECT_EQ(inst.State().rightMargin, 74);
        inst.Section();
        inst.ReadToEnd(10);
        // The dropped line leaves a single space between "Shown" and "after", not one for each of
        // its two line ends. The high characters arrive with their top bit intact.
        Calls expected = Cat({{"section 0 0 0"},
                              ReadStart(),
                              Chars("Shown after"),
                              {kSingle},
                              Chars(" "),
                              {kSingle, AttrOn(VW_ATTR_UNDERLINE)},
                              Chars("\xE9t\xE9"),
                              {kParagraphEnd, kDocumentEnd}});
        EXPECT_EQ(inst.rec.calls, expected) << Dump(inst.rec.calls);
        EXPECT_FALSE(inst.rec.dataError);
    }
}

// --- lines, paragraphs, suppression ------------------------------------------

struct BodyCase {
    const char *name;
    ProWriteBody body;
    Calls expected;
};

// The code that opens a line decides whether the line ends a paragraph, but this shows only when
// the next code is met. Lines opened by 1 or 3 end one; a line opened by 0 does so only when it is
// blank. So in 0 "Hi" 1 "yo" 0, "Hi" runs on into "yo" through a space and the break follows "yo".
// The spacing of the closing code comes before the break, and the indentation between the two.
TEST(ProWriteBodyLines, CodesParagraphsAndIndentation)
{
    using L = LineCode;
    // Indent takes the left indentation, then that of the first line: five spaces before "first"
    // and none before "second" give Indent(0, 5). It is announced when the paragraph has
    // indentation or when lastIndent, which follows the left value, has to return to 0. Spaces are
    // counted only directly after the line code; on a blank line they are passed as characters.
    // While a line is dropped its attribute changes are still announced, and the joining space
    // comes after it, which puts bold on before the space in the "BBB" case.
    BodyCase cases[] = {
        {"a code 1 ends a line and begins the next",
         ProWriteBody().Raw({0, 'H', 'i', 1, 'y', 'o', 0, 14}),
         Cat({Chars("Hi"),
              {kSingle},
              Chars(" "),
              {kSingle},
              Chars("yo"),
              {kParagraphEnd, kDocumentEnd}})},
        {"leading spaces set lastIndent, the next paragraph resets it",
         ProWriteBody()
             .Line(L::Paragraph, "    Text")
             .Line(L::Paragraph, "Next")
             .Code(L::Joined)
             .End(),
         Cat({{kSingle},
              Chars("Text"),
              {kSingle, Indent(4, 4), kParagraphEnd, kSingle},
              Chars("Next"),
              {Indent(0, 0), kParagraphEnd, kDocumentEnd}})},
        {"a first-line indent alone leaves lastIndent at 0",
         ProWriteBody()
             .Line(L::Joined, "     first")
             .Line(L::Paragraph, "second")
             .Line(L::Paragraph, "third")
             .Code(L::Joined)
             .End(),
         Cat({Chars("first"),
              {kSingle},
              Chars(" "),
              {kSingle},
              Chars("second"),
              {kSingle, Indent(0, 5), kParagraphEnd, kSingle},
              Chars("third"),
              {kParagraphEnd, kDocumentEnd}})},
        {"the same indentation twice gives two properties",
         ProWriteBody()
             .Line(L::Paragraph, "  one")
             .Line(L::Paragraph, "  two")
             .Code(L::Joined)
             .End(),
         Cat({{kSingle},
              Chars("one"),
              {kSingle, Indent(2, 2), kParagraphEnd, kSingle},
              Chars("two"),
              {Indent(2, 2), kParagraphEnd, kDocumentEnd}})},
        {"a code 0 line of spaces ends a paragraph",
         ProWriteBody().Line(L::Joined, "   ").Code(L::Joined).End(),
         Cat({Chars("   "), {kParagraphEnd, kDocumentEnd}})},
        {"a trailing space and the soft line end make two spaces",
         ProWriteBody().Line(L::Joined, "ab ").Line(L::Joined, "cd").End(),
         Cat({Chars("ab  cd"), {kDocumentEnd}})},
        {"bytes 9 and 13 are characters, 12 is nothing",
         ProWriteBody().Code(L::Joined).Raw({9, 'a', 13, 12, 'b'}).End(),
         Cat({Chars("\ta\rb"), {kDocumentEnd}})},
        {"a first line without a code keeps its first byte",
         ProWriteBody().Text("Hi").Line(L::Joined, "yo").End(),
         Cat({Chars("Hi yo"), {kDocumentEnd}})},
        {"byte 12 where a code is due takes its place",
         ProWriteBody().Raw({12, 1}).Text("cd").Code(L::Joined).End(),
         Cat({{kSingle, kParagraphEnd, kSingle}, Chars("cd"), {kParagraphEnd, kDocumentEnd}})},
        {"spaces after a record are passed, not counted",
         ProWriteBody()
             .Code(L::Paragraph)
             .Record(docgen::Record(2))
             .Text("  x")
             .Code(L::Joined)
             .End(),
         Cat({{kSingle}, Chars("  x"), {kParagraphEnd, kDocumentEnd}})},
        {"a line of a code and a record ends a paragraph",
         ProWriteBody().Code(L::Joined).Record(docgen::Record(2)).Line(L::Joined, "x").End(),
         Cat({{kParagraphEnd}, Chars("x"), {kDocumentEnd}})},
        {"a line after a code-2 line is dropped",
         ProWriteBody()
             .Line(L::Suppress, "AAA")
             .Code(L::Suppress)
             .Styled("BBB", kStyleBold)
             .Line(L::Suppress, "CCC")
             .Line(L::Joined, "DDD")
             .End(),
         Cat({Chars("AAA"),
              {AttrOn(VW_ATTR_BOLD)},
              Chars(" "),
              {AttrOff(VW_ATTR_BOLD)},
              Chars("CCC DDD"),
              {kDocumentEnd}})},
        {"code 3 after a code-2 line spaces but does not end",
         ProWriteBody()
             .Line(L::Suppress, "AAA")
             .Code(L::ParagraphDouble)
             .Text("BBB")
             .Line(L::Joined, "CCC")
             .End(),
         Cat({Chars("AAA"), {kDouble}, Chars(" CCC"), {kDocumentEnd}})},
        {"a line whose characters were all dropped has no text",
         ProWriteBody().Code(L::Suppress).Code(L::Suppress).Text("BBB").Line(L::Joined, "x").End(),
         Cat({{kParagraphEnd}, Chars("x"), {kDocumentEnd}})},
        {"records, 12 and 14 keep their meaning while dropping",
         ProWriteBody()
             .Line(L::Suppress, "A")
             .Code(L::Suppress)
             .Record(docgen::Record(2))
             .PageMark()
             .Text("B")
             .End(),
         Cat({Chars("A"), {kDocumentEnd}})},
    };
    for (const BodyCase &c : cases) {
        Calls got = ReadProWriteBodyOf(c.body);
        // A mismatch does not end the loop, so one run reports each case that fails, by name and
        // with the calls it got.
        EXPECT_EQ(got, c.expected) << c.name << "\n" << Dump(got);
    }
}

TEST(ProWriteBodyLines, CharactersAndTheirAttributes)
{
    using L = LineCode;
    // A byte with the top bit set is a lead, and the byte after it holds flags: 0x01 underline,
    // 0x02 bold, 0x40 keep the top bit. So C1 02 is a bold 'A' and C1 42 a bold 0xC1. Codes are
    // recognised before decoding, which makes 81 00 the character 1 and not a line code, whereas
    // spaces and asterisks are recognised after it: A0 01 counts as indentation and AA 00 opens a
    // command. Attributes are announced only when they change, and those still on at the end are
    // not switched off.
    BodyCase cases[] = {
        {"lead without top bit",
         ProWriteBody().Code(L::Joined).Raw({0xC1, 0x02}).End(),
         {AttrOn(VW_ATTR_BOLD), Ch('A'), kDocumentEnd}},
        {"bit 0x40 keeps the lead",
         ProWriteBody().Code(L::Joined).Raw({0xC1, 0x42}).End(),
         {AttrOn(VW_ATTR_BOLD), Ch(0xC1), kDocumentEnd}},
        {"bits 0x20 and 0x80 of the flags do not count",
         ProWriteBody().Code(L::Joined).Raw({0xC1, 0xA2, 'b'}).End(),
         {AttrOn(VW_ATTR_BOLD), Ch('A'), AttrOff(VW_ATTR_BOLD), Ch('b'), kDocumentEnd}},
        {"a two-byte space at the line start is leading",
         ProWriteBody().Code(L::Paragraph).Raw({0xA0, 0x01, 'x'}).Code(L::Joined).End(),
         {kSingle, AttrOn(VW_ATTR_UNDERLINE), AttrOff(VW_ATTR_UNDERLINE), Ch('x'), Indent(1, 1),
          kParagraphEnd, kDocumentEnd}},
        {"0xFF is passed as a space that counts as text",
         ProWriteBody().Code(L::Paragraph).Raw({0xFF, 0x40}).Text(" x").Code(L::Joined).End(),
         Cat({{kSingle}, Chars("  x"), {kParagraphEnd, kDocumentEnd}})},
        {"an encoded asterisk opens a command",
         ProWriteBody().Code(L::Joined).Raw({0xAA, 0x00}).Text("N*").End(),
         Cat({{"page-break 4"}, Chars("*N*"), {kDocumentEnd}})},
        {"an asterisk that opens no command", ProWriteBody().Line(L::Joined, "2*3").End(),
         Cat({Chars("2*3"), {kDocumentEnd}})},
        {"a decoded 1 is a character, not a code",
         ProWriteBody().Code(L::Joined).Raw({0x81, 0x00, 0x80, 0x00}).End(),
         {Ch(1), Ch(0), kDocumentEnd}},
        {"characters are announced while dropped",
         ProWriteBody()
             .Line(L::Suppress, "a")
             .Code(L::Suppress)
             .Styled("b", kStyleBold | kStyleUnderline)
             .Code(L::Joined)
             .End(),
         {Ch('a'), AttrOn(VW_ATTR_UNDERLINE), AttrOn(VW_ATTR_BOLD), Ch(' '), kDocumentEnd}},
    };
    for (const BodyCase &c : cases) {
        Calls got = ReadProWriteBodyOf(c.body);
        EXPECT_EQ(got, c.expected) << c.name << "\n" << Dump(got);
    }
}

// --- stops and the end of the data -------------------------------------------

TEST(ProWriteBodyReads, AStopResumesWithTheCodeThatEndedTheParagraph)
{
    ProWriteBody body;
    body.Line(LineCode::Paragraph, "  One")
        .Line(LineCode::Paragraph, "Two")
        .Code(LineCode::Joined)
        .End();
    FilterInstance inst(ProWriteDoc(body));
    inst.rec.StopAtEveryParagraph();
    ASSERT_EQ(inst.Open(VW_FORMAT_PROFESSIONAL_WRITE2), 0);
    std::vector<Calls> reads;
    // The limit of 10 keeps the test from looping forever if the end of the document is never
    // reported.
    while (!inst.rec.documentEnded && reads.size() < 10) {
        // The recorder gathers calls across reads, so it is emptied to let each entry of reads
        // hold the calls of one read.
        inst.rec.Clear();
        inst.Read();
        reads.push_back(inst.rec.calls);
    }
    // The code 1 after "One" closes the first read with its spacing and opens the second with the
    // same spacing, so the code has to be remembered over the stop. The third read finds only the
    // last code 0 and the end mark, and gives no further break.
    std::vector<Calls> expected = {
        Cat({ReadStart(), {kSingle}, Chars("One"), {kSingle, Indent(2, 2), kParagraphEnd}}),
        // lastIndent carried over: the paragraph without indentation resets it.
        Cat({ReadStart(), {kSingle}, Chars("Two"), {Indent(0, 0), kParagraphEnd}}),
        Cat({ReadStart(), {kDocumentEnd}}),
    };
    EXPECT_EQ(reads, expected);
}

struct EndCase {
    const char *name;
    Bytes body; // the whole body; the data ends after it
    Calls expected;
};

// Byte 14 is the regular end of a body. When the data runs out first, what was read so far is
// still delivered, then the error and the document end follow in the same read. A command left
// open comes out as plain text, "*P x", while an unfinished record yields nothing.
TEST(ProWriteBodyReads, TheDataEndingBeforeByteFourteenIsADataErrorAndTheEnd)
{
    const Calls end = {DataErrorOf(VW_DATA_ERROR_ATTRIBUTE), kDocumentEnd};
    EndCase cases[] = {
        {"no body at all", {}, end},
        {"inside a line", {1, 'a', 'b', 'c'}, Cat({{kSingle}, Chars("abc"), end})},
        {"where an attribute byte is due", {1, 'a', 'b', 0xC1}, Cat({{kSingle}, Chars("ab"), end})},
        {"after the code that ends a paragraph",
         {1, 'a', 'b', 'c', 0},
         Cat({{kSingle}, Chars("abc"), {kParagraphEnd}, end})},
        {"after a code 1 that ends a paragraph",
         {1, 'a', 1},
         Cat({{kSingle}, Chars("a"), {kSingle, kParagraphEnd, kSingle}, end})},
        {"while dropping", {2, 'a', 2, 'b'}, Cat({Chars("a"), end})},
        {"inside a record", {0, 7, 9, 2, 'x'}, end},
        {"inside a command", {0, 'a', '*', 'P', ' ', 'x'}, Cat({Chars("a*P x"), end})},
    };
    for (std::optional<uint32_t> units : {std::optional<uint32_t>(), std::optional<uint32_t>(1)}) {
        ScopedBufferUnits buffer(units);
        for (const EndCase &c : cases) {
            // The raw bytes go straight into the document without ProWriteBody, so no end mark is
            // added behind them.
            WriteDocument doc;
            doc.variant = WriteVariant::ProWrite2;
            FilterInstance inst(doc.Build(c.body));
            // Opening succeeds even with an empty body; the shortage shows only when the body is
            // read.
            ASSERT_EQ(inst.Open(VW_FORMAT_PROFESSIONAL_WRITE2), 0) << c.name;
            inst.Read();
            // Section is not called here, so its call is put in front by hand to give BodyCalls a
            // list that begins like a whole reading.
            EXPECT_EQ(BodyCalls(Cat({{"section 0 0 0"}, inst.rec.calls})), c.expected)
                << c.name << "\n"
                << Dump(inst.rec.calls);
            // Every further read says the same and delivers nothing else.
            for (int again = 0; again < 2; ++again) {
                inst.rec.Clear();
                inst.Read();
                // Neither text nor the spacing of the last code comes again, even where the data
                // ended right after a paragraph break.
                EXPECT_EQ(inst.rec.calls, Cat({ReadStart(), end})) << c.name;
            }
        }
    }
}

} // namespace
} // namespace pfs::test
