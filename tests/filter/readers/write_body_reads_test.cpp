// The Write and Writing Assistant reader across reads: a stop at a
// paragraph end and the next read, and the data ending before byte 14, which
// is reported as a data error and ends the document, at every later read
// too.
#include "body_reading.h"
#include "docgen/docgen.h"
#include "docgen/write_body.h"
#include "filter_instance.h"
#include "global_option.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace pfs::test {
namespace {

using docgen::Bytes;
using docgen::WriteBody;
using docgen::WriteDocument;
using docgen::WriteVariant;

// The log is cleared before each read of the one instance, so each entry in reads holds exactly
// what that read delivered, and a line lost or repeated at a stop would show.
TEST(WriteBodyReads, AStopAtAParagraphEndResumesWithTheNextLine)
{
    WriteBody body;
    body.LineEnd().Line("  One").Line("Two").End();
    FilterInstance inst(WriteDoc(WriteVariant::WriteB, body));
    inst.rec.StopAtEveryParagraph();
    ASSERT_EQ(inst.Open(VW_FORMAT_PFS_WRITE_B), 0);
    std::vector<Calls> reads;
    // The limit of ten reads ends the loop with a failed comparison if the document end is never
    // delivered.
    while (!inst.rec.documentEnded && reads.size() < 10) {
        inst.rec.Clear();
        inst.Read();
        reads.push_back(inst.rec.calls);
    }
    // The stop after "Two" comes before byte 14 is reached, so a third read delivers the end
    // alone. No Indent(0, 0) is listed after the indented paragraph, though a reading that runs on
    // past such a paragraph gives one.
    std::vector<Calls> expected = {
        Cat({ReadStart(), Chars("One"), {Indent(2, 2), kParagraphEnd}}),
        Cat({ReadStart(), Chars("Two"), {kParagraphEnd}}),
        Cat({ReadStart(), {kDocumentEnd}}),
    };
    EXPECT_EQ(reads, expected);
}

struct EndCase {
    const char *name;
    WriteVariant variant;
    Bytes body; // the whole body; the data ends after it
    Calls expected;
};

TEST(WriteBodyReads, TheDataEndingBeforeByteFourteenIsADataErrorAndTheEnd)
{
    const WriteVariant b = WriteVariant::WriteB;
    const WriteVariant ibm = WriteVariant::IbmWritingAssistant;
    const Calls end = {DataErrorOf(VW_DATA_ERROR_TEXT_LINE), kDocumentEnd};
    // The leading 13 is the first line end, which is dropped. 0xC1 opens a two-byte character, so
    // without its attribute byte it is not delivered, while 0x85 is complete by itself in Writing
    // Assistant and is. The unfinished command comes out as plain characters.
    EndCase cases[] = {
        {"no body at all", b, {}, end},
        {"inside a line", b, {13, 'a', 'b', 'c'}, Cat({Chars("abc"), end})},
        {"after a line end", b, {13, 'a', 'b', 'c', 13}, Cat({Chars("abc"), {kParagraphEnd}, end})},
        {"where an attribute byte is due", b, {13, 'a', 'b', 0xC1}, Cat({Chars("ab"), end})},
        {"Writing Assistant, attribute byte due", ibm, {13, 'a', 0xC1}, Cat({Chars("a"), end})},
        {"Writing Assistant, one-byte high character",
         ibm,
         {13, 'a', 0x85},
         Cat({Chars("a\x85"), end})},
        {"inside a command", b, {13, 'a', '*', 'P', ' ', 'x'}, Cat({Chars("a*P x"), end})},
    };
    // The same cases run with no unit count given and with one unit, so the outcome must not
    // depend on the size of the input blocks.
    for (std::optional<uint32_t> units : {std::optional<uint32_t>(), std::optional<uint32_t>(1)}) {
        ScopedBufferUnits buffer(units);
        for (const EndCase &c : cases) {
            WriteDocument doc;
            doc.variant = c.variant;
            FilterInstance inst(doc.Build(c.body));
            ASSERT_EQ(inst.Open(FormatIdOf(c.variant)), 0) << c.name;
            inst.Read();
            EXPECT_EQ(BodyCalls(Cat({{"section 0 0 0"}, inst.rec.calls})), c.expected)
                << c.name << "\n"
                << Dump(inst.rec.calls);
            // Every further read says the same and delivers nothing else.
            for (int again = 0; again < 2; ++again) {
                // Clearing the log leaves the reader's own state alone, so these reads show that
                // the text already delivered does not come again.
                inst.rec.Clear();
                inst.Read();
                EXPECT_EQ(inst.rec.calls, Cat({ReadStart(), end})) << c.name;
            }
        }
    }
}

TEST(WriteBodyReads, ADocumentWithoutBodyMarkEndsAtOnce)
{
    WriteDocument doc;
    doc.withBodyMark = false;
    // None of this text may come out as characters: opening still succeeds, and the first read
    // gives only the error and the end.
    doc.preamble = docgen::ToBytes("text without the byte that opens the body");
    FilterInstance inst(doc.Build());
    ASSERT_EQ(inst.Open(VW_FORMAT_PFS_WRITE_B), 0);
    inst.Read();
    EXPECT_EQ(inst.rec.calls,
              Cat({ReadStart(), {DataErrorOf(VW_DATA_ERROR_TEXT_LINE), kDocumentEnd}}));
}

} // namespace
} // namespace pfs::test
