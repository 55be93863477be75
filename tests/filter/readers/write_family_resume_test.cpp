// Reading a Write-family document with a stop at every paragraph end, each
// piece resumed in a brand-new instance from the saved state block and
// input position, delivers what one pass delivers: the same characters with
// the same attributes, the same indentation ending each paragraph, the same
// paragraph ends, header and footer sub-documents and document end.
#include "body_reading.h"
#include "docgen/docgen.h"
#include "docgen/prowrite_body.h"
#include "docgen/write_body.h"
#include "piecewise_reader.h"

#include <gtest/gtest.h>
#include <string>

namespace pfs::test {
namespace {

using docgen::Bytes;
using docgen::kStyleBold;
using docgen::kStyleUnderline;
using docgen::LineCode;
using docgen::ProWriteBody;
using docgen::WriteBody;
using docgen::WriteDocument;
using docgen::WriteVariant;

struct ResumeCase {
    const char *name;
    int16_t formatId;
    Bytes document;
    const char *text; // the characters the reading must hold, in order
};

// Header and footer lines that exercise every stop of the header/footer
// phase: a two-line header delivered in one piece, and a footer line 2 of
// its own after which the host may stop.
WriteDocument WithHeaderAndFooter(WriteVariant v)
{
    WriteDocument doc;
    doc.variant = v;
    doc.leftMargin = 11; // columns 10 to 40 where the header holds margins
    doc.rightMargin = 41;
    doc.header1 = "Head one";
    doc.header2 = "Head two";
    doc.footer2 = "Foot";
    return doc;
}

Bytes WriteFamilyDoc(WriteVariant v)
{
    // Attributes in force across paragraph ends, indentation of first and
    // last lines, wrapped lines, blank lines, a command, a page mark.
    WriteBody body(v);
    body.LineEnd()
        .Text("  Indented text in ")
        .Styled("bold", kStyleBold)
        .Text(" ")
        .Styled("words", kStyleBold)
        .LineEnd()
        .Styled("still", kStyleBold)
        .Text(" ")
        .Styled("bold", kStyleBold)
        .Text(" then plain")
        .LineEnd()
        .LineEnd()
        .Text("   ")
        .LineEnd()
        .Text("*NEW PAGE*")
        .LineEnd()
        .Styled("Underlined", kStyleUnderline)
        .Text(" words fill it")
        .LineEnd()
        .Styled("paragraph", kStyleUnderline)
        .PageMark()
        .Text(" going on and on")
        .LineEnd()
        .Text("   across three lines.")
        .LineEnd()
        .Text("Last")
        .End();
    return WithHeaderAndFooter(v).Build(body.Build());
}

Bytes ProWriteFamilyDoc(WriteVariant v)
{
    ProWriteBody body;
    body.Line(LineCode::Paragraph, "    Title")
        .Line(LineCode::Joined, "A paragraph")
        .Code(LineCode::Paragraph)
        .Styled("in bold", kStyleBold)
        .Code(LineCode::ParagraphDouble)
        .Styled("Bold goes on", kStyleBold)
        .Text(" and stops.")
        .Line(LineCode::Joined, "   ")
        .Code(LineCode::Suppress)
        .Text("Shown")
        .Code(LineCode::Suppress)
        .Text("hidden")
        .Line(LineCode::Paragraph, "  end of it")
        .Code(LineCode::Joined)
        .Record(docgen::MarginsRecord(3, 50))
        .Line(LineCode::Paragraph, "     Five first")
        .Line(LineCode::Paragraph, "plain")
        .Code(LineCode::Joined)
        .End();
    return WithHeaderAndFooter(v).Build(body.Build());
}

// Where two readings part, with a few lines of context, for the failure
// message; empty when they are equal.
std::string FirstDifference(const Calls &a, const Calls &b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        ++i;
    }
    if (i == a.size() && i == b.size()) {
        return {};
    }
    std::string out = "they part at line " + std::to_string(i) + ":\n";
    for (const Calls *side : {&a, &b}) {
        size_t from = i < 3 ? 0 : i - 3;
        for (size_t k = from; k < side->size() && k < i + 4; ++k) {
            out += (k == i ? "> " : "  ") + (*side)[k] + "\n";
        }
        out += "----\n";
    }
    return out;
}

TEST(WriteFamilyResume, PiecesInFreshInstancesDeliverWhatOnePassDelivers)
{
    const char *writeText =
        "Head oneHead twoFootIndented text in bold words still bold then plain   "
        "*NEW PAGE*Underlined words fill it paragraph going on and on across three "
        "lines.Last";
    const char *proWriteText = "Head oneHead twoFootTitleA paragraph in boldBold goes on and "
                               "stops.   Shown end of itFive firstplain";
    ResumeCase cases[] = {
        {"PFS: WRITE A", VW_FORMAT_PFS_WRITE_A, WriteFamilyDoc(WriteVariant::WriteA), writeText},
        {"PFS: WRITE B", VW_FORMAT_PFS_WRITE_B, WriteFamilyDoc(WriteVariant::WriteB), writeText},
        {"IBM Writing Assistant", VW_FORMAT_IBM_WRITING_ASSIST,
         WriteFamilyDoc(WriteVariant::IbmWritingAssistant), writeText},
        {"Professional Write 1", VW_FORMAT_PROFESSIONAL_WRITE1,
         ProWriteFamilyDoc(WriteVariant::ProWrite1), proWriteText},
        {"Professional Write 2", VW_FORMAT_PROFESSIONAL_WRITE2,
         ProWriteFamilyDoc(WriteVariant::ProWrite2), proWriteText},
    };
    for (const ResumeCase &c : cases) {
        PiecewiseReading one = ReadInOnePass(c.document, c.formatId);
        PiecewiseReading pieces = ReadInPieces(c.document, c.formatId);
        ASSERT_TRUE(one.ended) << c.name;
        EXPECT_EQ(one.reads, 1) << c.name;
        EXPECT_TRUE(pieces.ended) << c.name;
        EXPECT_FALSE(pieces.dataError) << c.name;

        Calls content = Content(one.calls);
        EXPECT_EQ(FirstDifference(Content(pieces.calls), content), "") << c.name;
        // Every paragraph end was a stop but those of the two header lines,
        // which are delivered in one piece; and one read more for the end.
        int paragraphEnds = int(std::count(content.begin(), content.end(), kParagraphEnd));
        EXPECT_EQ(pieces.reads, paragraphEnds - 2 + 1) << c.name;

        std::string text;
        for (const std::string &line : content) {
            if (line.rfind("char ", 0) == 0) {
                text += char(std::stoi(line.substr(5)));
            }
        }
        EXPECT_EQ(text, c.text) << c.name;
    }
}

} // namespace
} // namespace pfs::test
