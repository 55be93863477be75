/*
 * Checks the step from laid-out pages to PDF pages, first on its own and then through the whole
 * writer. PdfPageOf turns margins and line heights into absolute rows and columns, and PaperOf
 * turns the paper's size into whole cells. The last tests send document events to a PdfPageWriter
 * and read the finished bytes back with command-line tools, which is possible only after
 * DocumentEnd.
 */
#include "pdf_renderer.h"
#include "pdf_tools.h"

#include <gtest/gtest.h>
#include <sstream>

namespace pfs::render::pdf {
namespace {

using test::PageText;
using test::RunOnPdf;

page::Line TextLine(std::vector<page::Run> runs, int32_t height = 1)
{
    page::Line line;
    line.runs = std::move(runs);
    line.height = height;
    return line;
}

TEST(PdfRenderer, PagesStandWhereThePageRulePutsThem)
{
    page::PageGeometry g;
    g.leftColumns = 4;
    page::Page p;
    p.header = {TextLine({{0, "head 1", 0, false}}), TextLine({{30, "head 2", 0, false}})};
    p.body = {
        TextLine({{0, "first", AttributeBit(host::Attribute::Bold), false}}),
        TextLine({{2, "double", 0, false}}, 2),
        TextLine(
            {{0, "*NEW PAGE*", 0, true},
             {11, "x",
              AttributeBit(host::Attribute::Underline) | AttributeBit(host::Attribute::Flag04) |
                  AttributeBit(host::Attribute::Flag08) | AttributeBit(host::Attribute::Flag10),
              false}})};
    p.footer = {TextLine({{50, "foot", 0, false}})};
    const PdfPage out = PdfPageOf(p, g);
    // Body from the top margin (row 6); the header ends one blank line
    // above it; the footer one line below the bottom margin's start (60).
    std::vector<std::pair<int32_t, int32_t>> placed; // row, column
    for (const PdfLine &l : out.lines) {
        ASSERT_FALSE(l.runs.empty());
        placed.emplace_back(l.row, l.runs.front().column);
    }
    // The left margin of 4 is added to each column, so 30 becomes 34. The body starts at row 6;
    // its second line stands at row 7 and is two rows high, which puts the third at row 9.
    const std::vector<std::pair<int32_t, int32_t>> want = {{3, 4}, {4, 34}, {6, 4},
                                                           {7, 6}, {9, 4},  {61, 54}};
    EXPECT_EQ(placed, want);
    EXPECT_EQ(out.lines[2].runs[0].style, kPdfBold);
    EXPECT_EQ(out.lines[4].runs[0].style, kPdfCommand);
    EXPECT_EQ(out.lines[4].runs[1].column, 15);
    EXPECT_EQ(out.lines[4].runs[1].style, kPdfUnderline | kPdfFlag04 | kPdfFlag08 | kPdfFlag10);
}

TEST(PdfRenderer, ThePaperIsWholeCellsThatHoldIt)
{
    page::PageGeometry g;
    EXPECT_EQ(PaperOf(g).columns, 85);
    EXPECT_EQ(PaperOf(g).lines, 66);
    // A column is 7.2 points, or 144 twips. Ninety columns take 12960 twips, and the 40 left over
    // need one more.
    g.paperWidthTwips = 13000; // 90.3 columns
    EXPECT_EQ(PaperOf(g).columns, 91);
}

TEST(PdfRenderer, ADocumentOfEventsBecomesItsPages)
{
    std::ostringstream stream;
    Output out(stream);
    RenderOptions options;
    // The document's own text goes before this title: the PDF is expected to carry "Dear Sir,"
    // instead.
    options.title = "letter.doc";
    PdfPageWriter writer(out, options);
    host::DocumentInfo info;
    info.formatId = 1015;
    info.formatName = "Professional Write 2";
    writer.DocumentBegin(info);
    writer.ParagraphEnd(); // an empty first line: not the title
    writer.Text("Dear Sir,");
    writer.ParagraphEnd();
    writer.PageBreak();
    writer.Text("second page");
    writer.ParagraphEnd();
    writer.DocumentEnd();
    ASSERT_TRUE(writer.Written()) << writer.Error();
    const std::string pdf = stream.str();
    EXPECT_EQ(RunOnPdf("qpdf --check", pdf).status, 0);
    const std::string info_ = RunOnPdf("pdfinfo", pdf).output;
    EXPECT_NE(info_.find("Title:           Dear Sir,"), std::string::npos) << info_;
    EXPECT_NE(info_.find("Keywords:        Professional Write 2, PRONOM x-fmt/353"),
              std::string::npos)
        << info_;
    EXPECT_NE(info_.find("Pages:           2"), std::string::npos) << info_;
    // The ten leading spaces are the left margin used when the document's information sets no
    // layout.
    EXPECT_EQ(PageText(pdf, 2), std::vector<std::string>{"          second page"});
}

TEST(PdfRenderer, AnEmptyDocumentIsOneBlankPage)
{
    std::ostringstream stream;
    Output out(stream);
    PdfPageWriter writer(out, RenderOptions{});
    // No text and no paragraph comes between begin and end, yet a page must still be written.
    writer.DocumentBegin(host::DocumentInfo{});
    writer.DocumentEnd();
    ASSERT_TRUE(writer.Written()) << writer.Error();
    EXPECT_NE(RunOnPdf("pdfinfo", stream.str()).output.find("Pages:           1"),
              std::string::npos);
}

} // namespace
} // namespace pfs::render::pdf
