// Taking First Choice documents in pieces: every stop at a paragraph end
// is resumed exactly by a fresh instance given the saved state block and
// input position, and a block saved before a 3.0 ruler line brings back the
// margins and tab stops in force there.
#include "docgen/fc2_body.h"
#include "docgen/fc3_body.h"
#include "fc_reading.h"
#include "piecewise_reader.h"

#include <gtest/gtest.h>

namespace pfs::test {
namespace {

using docgen::Bytes;
using docgen::Fc2Body;
using docgen::Fc3Body;
namespace fc_attr = docgen::fc_attr;

docgen::FcDocument LaidOut(char version)
{
    docgen::FcDocument doc;
    doc.version = version;
    doc.leftMargin = 1;
    doc.rightMargin = 21;
    doc.tabs = {5, 10};
    doc.header1 = "Head";
    doc.footer2 = "Foot";
    doc.footerAttr = "U";
    return doc;
}

// Bold runs across a paragraph end, so that a resumed read must re-announce
// it; indented paragraphs and an embedded page break.
Bytes Fc2Sample()
{
    Bytes body = Fc2Body()
                     .Line("   Indented start")
                     .Text("without a ")
                     .Text("break", fc_attr::kBold)
                     .LineEnd()
                     .Text("still bold", fc_attr::kBold)
                     .LineEnd(Fc2Body::Double)
                     .Line("")
                     .Line("*NEW PAGE*")
                     .Line("  plain end")
                     .End()
                     .Build();
    return LaidOut('2').Build(body);
}

Bytes Fc3Sample()
{
    Bytes body = Fc3Body()
                     .Paragraph({"   Indented start", "of text in"})
                     .BeginLine(Fc3Body::ParagraphEndHeader())
                     .Text("bold", fc_attr::kBold | fc_attr::k08)
                     .EndLine()
                     .Ruler(docgen::RulerText(3, 30, {7, 14, 21}))
                     .BeginLine(Fc3Body::ParagraphEndHeader())
                     .Text("still bold", fc_attr::kBold | fc_attr::k08)
                     .EndLine()
                     .PageBreak()
                     .ParagraphEndLine("")
                     .Paragraph({"  plain", "end"})
                     .End()
                     .Build();
    return LaidOut('3').Build(body);
}

// The same host that stops at every paragraph, without saving anything.
Calls ReadWithStopsInOneInstance(const Bytes &document, int16_t formatId)
{
    FilterInstance inst(document);
    inst.rec.StopAtEveryParagraph();
    EXPECT_EQ(inst.Open(formatId), 0);
    inst.Section();
    inst.ReadToEnd(1000);
    return inst.rec.calls;
}

TEST(FcResume, EveryPieceResumesInAFreshInstance)
{
    struct Case {
        const char *name;
        Bytes document;
        int16_t formatId;
        int stops; // the footer line and every body paragraph
    } cases[] = {
        {"First Choice 2.0", Fc2Sample(), VW_FORMAT_FIRST_CHOICE_2, 6},
        {"First Choice 3.0", Fc3Sample(), VW_FORMAT_FIRST_CHOICE_3, 6},
    };
    for (const Case &c : cases) {
        PiecewiseReading whole = ReadInOnePass(c.document, c.formatId);
        PiecewiseReading pieces = ReadInPieces(c.document, c.formatId);
        ASSERT_TRUE(whole.ended) << c.name << "\n" << Dump(whole.calls);
        EXPECT_TRUE(pieces.ended) << c.name;
        EXPECT_FALSE(pieces.dataError) << c.name;
        // The header line is delivered whole; the footer line 2, in a
        // sub-document of its own, may be followed by a stop.
        EXPECT_EQ(pieces.reads, c.stops + 1) << c.name << "\n" << Dump(pieces.calls);
        EXPECT_EQ(Content(whole.calls), Content(pieces.calls)) << c.name << "\n"
                                                               << Dump(pieces.calls);
        EXPECT_EQ(ReadWithStopsInOneInstance(c.document, c.formatId), pieces.calls) << c.name;
    }
}

TEST(FcResume, StateSavedBeforeARulerLineRestoresItsMarginsAndTabs)
{
    docgen::FcDocument doc;
    doc.version = '3';
    doc.leftMargin = 4;
    doc.rightMargin = 50;
    doc.tabs = {8, 16};
    Bytes document = doc.Build(Fc3Body()
                                   .ParagraphEndLine("Before")
                                   .Ruler(docgen::RulerText(1, 20, {3}))
                                   .ParagraphEndLine("After")
                                   .End()
                                   .Build());

    FilterInstance inst(document);
    inst.rec.StopAtEveryParagraph();
    ASSERT_EQ(inst.Open(VW_FORMAT_FIRST_CHOICE_3), 0);
    inst.Read(); // "Before": the input now stands at the ruler line
    Bookmark beforeRuler = inst.Save();

    inst.Read(); // the ruler line and "After"
    ASSERT_EQ(inst.State().tabCount, 1);
    ASSERT_EQ(inst.State().leftMargin, 1);

    auto expectHeaderLayout = [](const FilterState &st) {
        EXPECT_EQ(st.leftMargin, 3);
        EXPECT_EQ(st.rightMargin, 49);
        ASSERT_EQ(st.tabCount, 2);
        EXPECT_EQ(st.tabPos[0], 8);
        EXPECT_EQ(st.tabPos[1], 16);
        EXPECT_EQ(st.tabPos[2], kTabEnd);
    };

    // Put back in the same instance, and in a fresh one: the next read
    // announces the stops of before the ruler, then meets the ruler again.
    inst.Restore(beforeRuler);
    expectHeaderLayout(inst.State());

    FilterInstance fresh(document);
    fresh.rec.StopAtEveryParagraph();
    ASSERT_EQ(fresh.Open(VW_FORMAT_FIRST_CHOICE_3), 0);
    fresh.Read(); // moves past the ruler, to be undone by the restore
    fresh.Read();
    fresh.Restore(beforeRuler);
    expectHeaderLayout(fresh.State());

    for (FilterInstance *i : {&inst, &fresh}) {
        i->rec.Clear();
        i->Read();
        EXPECT_EQ(Cat({ReadStart({8, 16}), TabAnnouncement({3}), Chars("After"), {kParagraphEnd}}),
                  i->rec.calls)
            << Dump(i->rec.calls);
    }
}

} // namespace
} // namespace pfs::test
