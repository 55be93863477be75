#include "event_script.h"
#include "paragraph_collector.h"

#include <gtest/gtest.h>
#include <optional>
#include <sstream>

namespace pfs::render::test {
namespace {

// Writes what the collector hands on as lines: "P[...]", "BREAK", "SUB n",
// "/SUB", "END" or "END error N".
class Log : public ParagraphCollector {
  public:
    std::vector<std::string> lines;
    std::vector<Paragraph> paragraphs;

  protected:
    void OnDocumentBegin(const host::DocumentInfo &info) override
    {
        lines.push_back("BEGIN " + info.formatName);
    }
    void OnParagraph(const Paragraph &p) override
    {
        std::string s = p.inSubdoc ? "S[" : "P[";
        for (const Piece &piece : p.pieces) {
            if (piece.isTab) {
                s += "<tab>";
            } else {
                s += piece.attributes != 0 ? "<" + std::to_string(piece.attributes) + ">" : "";
                s += piece.text;
            }
        }
        s += "]";
        if (p.continuation) {
            s += " cont";
        }
        lines.push_back(s);
        paragraphs.push_back(p);
    }
    void OnPageBreak(bool) override { lines.push_back("BREAK"); }
    void OnSubdocBegin(uint32_t n) override { lines.push_back("SUB " + std::to_string(n)); }
    void OnSubdocEnd() override { lines.push_back("/SUB"); }
    void OnDocumentEnd(std::optional<int32_t> e) override
    {
        lines.push_back(e ? "END error " + std::to_string(*e) : "END");
    }
};

using Lines = std::vector<std::string>;

TEST(ParagraphCollector, ParagraphTakesThePropertiesInForceAtItsEnd)
{
    Log log;
    // The filter knows a paragraph's indentation only after its lines, and
    // resets it after the paragraph end.
    Play(log, {Begin(), Text("one"), IndentColumns(0, 5), Spacing(480), Para(), IndentColumns(0, 0),
               Spacing(240), Text("two"), Para(), End()});
    ASSERT_EQ(log.paragraphs.size(), 2u);
    EXPECT_EQ(log.paragraphs[0].format, (ParagraphFormat{Alignment::Left, 0, 720, 480}));
    EXPECT_EQ(log.paragraphs[1].format, (ParagraphFormat{Alignment::Left, 0, 0, 240}));
}

TEST(ParagraphCollector, IndentationDoesNotCarryPastItsParagraph)
{
    Log log;
    // Professional Write announces a first-line indentation before the
    // paragraph's end and no reset after it: the next paragraph has none.
    Play(log, {Begin(), Text("one"), IndentColumns(0, 5), Para(), Text("two"), Para(), End()});
    ASSERT_EQ(log.paragraphs.size(), 2u);
    EXPECT_EQ(log.paragraphs[0].format.firstLineTwips, 720);
    EXPECT_EQ(log.paragraphs[1].format.leftTwips, 0);
    EXPECT_EQ(log.paragraphs[1].format.firstLineTwips, 0);
}

TEST(ParagraphCollector, RunsSplitAtAttributeChangesOnly)
{
    Log log;
    Play(log,
         {Begin(), Text("a"), Text("b"), On(Attribute::Bold), Text("c"), On(Attribute::Underline),
          Off(Attribute::Underline), Text("d"), TabChar(), Text("e"), Para(), End()});
    // Bold is bit 0: the set {Bold} is 1.
    EXPECT_EQ(log.lines, (Lines{"BEGIN Professional Write 2", "P[ab<1>cd<tab><1>e]", "END"}));
}

TEST(ParagraphCollector, PageBreakSplitsItsParagraph)
{
    Log log;
    Play(log, {Begin(), Text("before "), Break(), Text("*N*"), Para(), Break(), Text("next"),
               Para(), End()});
    EXPECT_EQ(log.lines, (Lines{"BEGIN Professional Write 2", "P[before ]", "BREAK", "P[*N*] cont",
                                "BREAK", "P[next]", "END"}));
}

TEST(ParagraphCollector, PageBreakAtAParagraphsEndLeavesNoEmptyPart)
{
    Log log;
    Play(log, {Begin(), Text("last line"), Break(), Para(), Text("new page"), Para(), End()});
    EXPECT_EQ(log.lines,
              (Lines{"BEGIN Professional Write 2", "P[last line]", "BREAK", "P[new page]", "END"}));
}

TEST(ParagraphCollector, EmptyParagraphsAreKept)
{
    Log log;
    Play(log, {Begin(), Para(), Para(), End()});
    EXPECT_EQ(log.lines, (Lines{"BEGIN Professional Write 2", "P[]", "P[]", "END"}));
}

TEST(ParagraphCollector, TextAfterTheLastParagraphEndIsNotLost)
{
    // The end byte may stand in the middle of a line, and a data error cuts
    // a line short: what was read is still written.
    Log ended;
    Play(ended, {Begin(), Text("tail"), End()});
    EXPECT_EQ(ended.lines, (Lines{"BEGIN Professional Write 2", "P[tail]", "END"}));

    Log damaged;
    Play(damaged, {Begin(), Subdoc(0), Text("head"), Damage(9)});
    EXPECT_EQ(damaged.lines,
              (Lines{"BEGIN Professional Write 2", "SUB 0", "S[head]", "/SUB", "END error 9"}));
}

TEST(ParagraphCollector, EndsOnceAndIgnoresWhatFollows)
{
    Log log;
    Play(log, {Begin(), Text("x"), Para(), End(), Text("late"), Para(), Break(), Damage(9), End()});
    log.Finish();
    EXPECT_EQ(log.lines, (Lines{"BEGIN Professional Write 2", "P[x]", "END"}));
}

TEST(ParagraphCollector, FinishClosesADocumentCutShort)
{
    Log log;
    Play(log, {Text("no begin"), Subdoc(0)});
    log.Finish();
    EXPECT_EQ(log.lines, (Lines{"BEGIN ", "P[no begin]", "SUB 0", "/SUB", "END"}));
}

TEST(ParagraphCollector, SubdocumentsNeitherNestNorCloseTwice)
{
    Log log;
    Play(log, {Begin(), SubdocEnd(), Subdoc(0), Text("h1"), Para(), Subdoc(1), Text("f1"), Para(),
               SubdocEnd(), SubdocEnd(), Text("body"), Para(), End()});
    EXPECT_EQ(log.lines, (Lines{"BEGIN Professional Write 2", "SUB 0", "S[h1]", "/SUB", "SUB 1",
                                "S[f1]", "/SUB", "P[body]", "END"}));
}

TEST(ParagraphCollector, ParagraphCarriesTheTabStopsInForce)
{
    Log log;
    Play(log, {Begin(), Stops({LeftStop(5)}), Text("a"), Para(), Stops({DecimalStop(8)}), Text("b"),
               Para(), End()});
    ASSERT_EQ(log.paragraphs.size(), 2u);
    EXPECT_EQ(log.paragraphs[0].tabStops, std::vector<TabStop>{LeftStop(5)});
    EXPECT_EQ(log.paragraphs[1].tabStops, std::vector<TabStop>{DecimalStop(8)});
}

TEST(ParagraphCollector, LineSpacingOfZeroIsIgnored)
{
    Log log;
    Play(log, {Begin(), Spacing(0), Spacing(-240), Text("a"), Para(), End()});
    ASSERT_EQ(log.paragraphs.size(), 1u);
    EXPECT_EQ(log.paragraphs[0].format.lineSpacingTwips, 240);
}

// What the parts of one paragraph hold: their pieces in order, and whether
// every part after the first is a continuation.
struct Parts {
    size_t count = 0;
    size_t mostPieces = 0;
    size_t mostBytes = 0;
    std::string content; // text, '\t' for a tab
    bool continued = true;
};

Parts PartsOf(const std::vector<Paragraph> &paragraphs)
{
    Parts parts;
    for (const Paragraph &p : paragraphs) {
        size_t bytes = 0;
        for (const Piece &piece : p.pieces) {
            parts.content += piece.isTab ? std::string("\t") : piece.text;
            bytes += piece.text.size();
        }
        parts.continued &= p.continuation == (parts.count > 0);
        parts.mostPieces = std::max(parts.mostPieces, p.pieces.size());
        parts.mostBytes = std::max(parts.mostBytes, bytes);
        ++parts.count;
    }
    return parts;
}

TEST(ParagraphCollector, ALongParagraphIsHandedOnInBoundedParts)
{
    // A paragraph of "x<tab>" pairs, and one of plain text in runs as the
    // host delivers them: both past the bound, neither held whole.
    struct Case {
        const char *what;
        size_t repeats;
        bool tabs;
    } cases[] = {
        {"tabs", 3 * ParagraphCollector::kMaxHeldRuns + 5, true},
        {"text", 3 * ParagraphCollector::kMaxHeldBytes / 4096 + 1, false},
    };
    for (const Case &c : cases) {
        Log log;
        Script script{Begin()};
        std::string expected;
        const std::string run = c.tabs ? "x" : std::string(4096, 'y');
        for (size_t i = 0; i < c.repeats; ++i) {
            script.push_back(Text(run));
            expected += run;
            if (c.tabs) {
                script.push_back(TabChar());
                expected += '\t';
            }
        }
        Play(log, Concat({script, {IndentColumns(2, 2), Para(), Text("next"), Para(), End()}}));
        ASSERT_GE(log.paragraphs.size(), 3u) << c.what;
        EXPECT_EQ(log.lines.back(), "END") << c.what;
        EXPECT_EQ(log.lines[log.lines.size() - 2], "P[next]") << c.what;
        const std::vector<Paragraph> long_(log.paragraphs.begin(), log.paragraphs.end() - 1);
        const Parts parts = PartsOf(long_);
        EXPECT_GE(parts.count, 3u) << c.what;
        EXPECT_TRUE(parts.continued) << c.what;
        EXPECT_LE(parts.mostPieces, ParagraphCollector::kMaxHeldRuns) << c.what;
        EXPECT_LE(parts.mostBytes, ParagraphCollector::kMaxHeldBytes + 4096) << c.what;
        EXPECT_EQ(parts.content, expected) << c.what;
        // The last part has the paragraph's own properties, known at its end.
        EXPECT_EQ(long_.back().format.leftTwips, 2 * 144) << c.what;
    }
}

TEST(ParagraphCollector, APageBreakAfterAHandedOnPartStaysInsideTheParagraph)
{
    Log log;
    Script script{Begin()};
    for (size_t i = 0; i < ParagraphCollector::kMaxHeldRuns; ++i) {
        script.push_back(TabChar());
    }
    // The bound was reached on the last tab: nothing is held when the
    // break comes, and the paragraph ends with it.
    Play(log, Concat({script, {Break(), Para(), Text("after"), Para(), End()}}));
    ASSERT_EQ(log.lines.size(), 5u);
    EXPECT_EQ(log.lines[2], "BREAK");
    EXPECT_EQ(log.lines[3], "P[after]");
}

} // namespace
} // namespace pfs::render::test
