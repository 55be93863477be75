// The page rule and the running lines: 54 line units a page, a page break
// begins a page, the header at the head and the footer at the foot of every
// page (all at the head on the fallback page), the damage note at the end.
#include "docgen/docgen.h"
#include "docgen/prowrite_body.h"
#include "docgen/write_body.h"
#include "event_script.h"
#include "page_capture.h"

namespace pfs::render::page {
namespace {

using namespace render::test;
using test::LinesText;
using test::PageCapture;
using Strings = std::vector<std::string>;

// Plays event scripts into a PageCapture, which keeps the pages and the geometry it is given, and
// checks how the lines are shared out. Each script opens with BeginWith, whose layout sets the
// margins and the header and footer bits, and closes with End or Damage; Lines and Running supply
// the body and the running lines between them. The last test instead builds a document and reads
// it through the module, with and without stops.
Step BeginWith(std::optional<host::PageLayout> layout)
{
    return [=](host::Sink &s) {
        s.DocumentBegin(host::DocumentInfo{1013, "PFS: WRITE B", layout, {}});
    };
}

// Sets the spacing once for all its lines. The numbering starts at 1 on every call, so two calls
// in one script give the same texts again.
Script Lines(int count, int spacing = 240)
{
    Script s{Spacing(spacing)};
    for (int i = 0; i < count; ++i) {
        s.push_back(Text("line " + std::to_string(i + 1)));
        s.push_back(Para());
    }
    return s;
}

TEST(PageBuilder, APageHoldsFiftyFourLineUnits)
{
    // A line at 480 twips takes two units, so 27 of them fill the 54 and the 28th goes over.
    // Exactly 54 single lines must not leave an empty second page.
    struct Case {
        int lines, spacing;
        std::vector<size_t> perPage;
    } cases[] = {
        {54, 240, {54}},
        {55, 240, {54, 1}},
        {109, 240, {54, 54, 1}},
        {28, 480, {27, 1}},
    };
    for (const Case &c : cases) {
        PageCapture pages;
        Play(pages,
             Concat({{BeginWith(host::PageLayout{9, 69, 0})}, Lines(c.lines, c.spacing), {End()}}));
        std::vector<size_t> perPage;
        for (const Page &p : pages.pages) {
            perPage.push_back(p.body.size());
        }
        EXPECT_EQ(perPage, c.perPage) << c.lines << " lines at " << c.spacing;
        EXPECT_EQ(pages.pages.back().number, int32_t(c.perPage.size()));
    }
}

TEST(PageBuilder, APageBreakBeginsAPageButNotASecondOne)
{
    PageCapture pages;
    // The break comes while "half" is still an open paragraph, which has to end as a line of the
    // first page. The command text after the break marks the same break and must not make another
    // page.
    Play(pages, Concat({{BeginWith(host::PageLayout{9, 69, 0})},
                        Lines(2),
                        {Text("half"), Break(), Text("*NEW PAGE*rest"), Para()},
                        Lines(52),
                        {Break(), Text("last"), Para(), End()}}));
    ASSERT_EQ(pages.pages.size(), 3u);
    EXPECT_EQ(LinesText(pages.pages[0].body), (Strings{"line 1", "line 2", "half"}));
    EXPECT_EQ(LinesText(pages.pages[1].body).front(), "*NEW PAGE*rest");
    EXPECT_EQ(pages.pages[1].body.front().runs.front().command, true);
    // The command line and 52 more are 53, one short of a full page, so the third page can only
    // come from the break.
    EXPECT_EQ(pages.pages[1].body.size(), 53u);
    EXPECT_EQ(LinesText(pages.pages[2].body), (Strings{"last"}));
}

// A header of two lines and a footer of one, as the filter delivers them.
Script Running()
{
    return {Subdoc(0),
            Align(Alignment::Center),
            Text("Head one"),
            Para(),
            Text("Head two"),
            Para(),
            SubdocEnd(),
            Subdoc(1),
            Align(Alignment::Right),
            Text("Foot"),
            Para(),
            SubdocEnd(),
            Align(Alignment::Left)};
}

TEST(PageBuilder, HeaderAtTheHeadFooterAtTheFootOfEveryPage)
{
    PageCapture pages;
    // Columns 9 to 69 are 61 wide: the centred lines start at (61 - 8) / 2 = 26, the right-aligned
    // footer at 61 - 4 = 57.
    const uint16_t hf = VW_HF_HEADER1 | VW_HF_HEADER2 | VW_HF_FOOTER1;
    Play(pages, Concat({{BeginWith(host::PageLayout{9, 69, hf})}, Running(), Lines(60), {End()}}));
    ASSERT_EQ(pages.pages.size(), 2u);
    for (const Page &p : pages.pages) {
        EXPECT_EQ(LinesText(p.header),
                  (Strings{std::string(26, ' ') + "Head one", std::string(26, ' ') + "Head two"}));
        EXPECT_EQ(LinesText(p.footer), (Strings{std::string(57, ' ') + "Foot"}));
    }
}

TEST(PageBuilder, AFooterAloneIsTheFooterAndTheFallbackPutsEverythingAtTheHead)
{
    // The number 0 is no sign of a header: here the layout's bits name only a footer, so the first
    // sub-document is the footer, while in Running the footer is number 1.
    const Script footerOnly = {Subdoc(0), Text("Foot"), Para(), SubdocEnd()};
    PageCapture doc;
    Play(doc,
         Concat(
             {{BeginWith(host::PageLayout{9, 69, VW_HF_FOOTER2})}, footerOnly, Lines(1), {End()}}));
    EXPECT_TRUE(doc.pages[0].header.empty());
    EXPECT_EQ(LinesText(doc.pages[0].footer), (Strings{"Foot"}));

    // Without a layout no bits tell header from footer, so all three running lines go to the head,
    // and the text column is 65 wide.
    PageCapture fallback;
    Play(fallback, Concat({{BeginWith(std::nullopt)}, Running(), Lines(1), {End()}}));
    EXPECT_FALSE(fallback.geometry.fromDocument);
    EXPECT_EQ(fallback.geometry.textColumns, 65);
    EXPECT_EQ(fallback.pages[0].header.size(), 3u);
    EXPECT_TRUE(fallback.pages[0].footer.empty());

    // The layout has both bits set, so only the option can keep the running lines away. Their text
    // must not turn up in the body either.
    PageCapture off(PageOptions{false, false});
    Play(off, Concat({{BeginWith(host::PageLayout{9, 69, VW_HF_HEADER1 | VW_HF_FOOTER1})},
                      Running(),
                      Lines(1),
                      {End()}}));
    EXPECT_TRUE(off.pages[0].header.empty());
    EXPECT_TRUE(off.pages[0].footer.empty());
    EXPECT_EQ(LinesText(off.pages[0].body), (Strings{"line 1"}));
}

TEST(PageBuilder, ADamagedDocumentEndsWithTheNote)
{
    PageCapture pages;
    pages.SetDataEnd(1666);
    // "cut" has no paragraph end; the damage has to close it as a line of its own before the note.
    Play(pages, Concat({{BeginWith(host::PageLayout{9, 69, 0})},
                        Lines(1),
                        {Text("cut"), Damage(VW_DATA_ERROR_TEXT_LINE)}}));
    ASSERT_EQ(pages.pages.size(), 1u);
    const std::vector<Line> &body = pages.pages[0].body;
    ASSERT_GE(body.size(), 3u);
    EXPECT_EQ(LinesText(body)[1], "cut");
    EXPECT_TRUE(body.back().damageNote);
    std::string note;
    // The note starts after the two text lines. Its 67 characters do not fit in 61 columns, so the
    // broken lines are joined again with spaces before comparing.
    for (size_t i = 2; i < body.size(); ++i) {
        note += (note.empty() ? "" : " ") + LinesText({body[i]})[0];
    }
    EXPECT_EQ(note, "[The rest of this document is missing: the file ends at byte 1666.]");
    EXPECT_TRUE(pages.damaged);
}

TEST(PageBuilder, ALoneLineTwoLeftOpenAcrossAStopKeepsItsText)
{
    // Header line 2 alone, bold and right aligned, then the body; every read
    // stops at the first place it may, so the header's sub-document stays
    // open across a stop and the next read's property calls come inside it.
    docgen::WriteDocument w;
    w.variant = docgen::WriteVariant::ProWrite2;
    w.header2 = "Second";
    w.headerAlign = docgen::kAlignRight;
    w.headerAttr = docgen::kStyleBold;
    w.footer1 = "Foot";
    const docgen::Bytes body =
        docgen::ProWriteBody().Line(docgen::LineCode::Paragraph, "Body text").End().Build();
    // Both ways of reading must give the same page; only with stops does the header stay open
    // between two reads.
    for (bool stops : {false, true}) {
        PageCapture pages;
        test::ReadInto(w.Build(body), pages, stops);
        ASSERT_EQ(pages.pages.size(), 1u);
        const Page &p = pages.pages[0];
        ASSERT_EQ(p.header.size(), 1u) << stops;
        // Right-aligned in 61 columns, the six letters start at 55.
        EXPECT_EQ(p.header[0].runs,
                  (std::vector<page::Run>{{55, "Second", AttributeBit(Attribute::Bold), false}}))
            << stops;
        EXPECT_EQ(p.header[0].alignment, Alignment::Right);
        // The footer is centred, (61 - 4) / 2 = 28, so the header's right alignment has not
        // carried over to it.
        EXPECT_EQ(LinesText(p.footer), (Strings{std::string(28, ' ') + "Foot"})) << stops;
        EXPECT_EQ(LinesText(p.body), (Strings{"Body text"})) << stops;
        // The header's bold must not reach the body.
        EXPECT_EQ(p.body[0].runs[0].attributes, 0) << stops;
    }
}

} // namespace
} // namespace pfs::render::page
