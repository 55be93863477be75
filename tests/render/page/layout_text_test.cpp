// The laid-out text: columns from the paper's edge, 66 lines a page with
// the rows the PDF has (the running lines in the margins, the body from the
// top margin's end), the form feed that ends each page's last line, the
// damage note.
#include "event_script.h"
#include "page/layout_text_renderer.h"
#include "page/paged_renderer.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace pfs::render::page {
namespace {

using namespace render::test;

// Plays event scripts through a PagedRenderer with the LayoutTextWriter and compares the whole
// text it writes. BeginWith opens a script with the layout under test, Render runs the script and
// finishes the renderer before it takes the text, and Split cuts one page into lines for counting.
Step BeginWith(std::optional<host::PageLayout> layout)
{
    return [=](host::Sink &s) {
        s.DocumentBegin(host::DocumentInfo{1013, "PFS: WRITE B", layout, {}});
    };
}

std::string Render(const Script &script, PageOptions options = {})
{
    std::ostringstream os;
    Output out(os);
    RenderOptions ro;
    ro.headerFooter = options.headerFooter;
    PagedRenderer<LayoutTextWriter> r(out, ro, out, options);
    Play(r, script);
    EXPECT_TRUE(r.Finish());
    return os.str();
}

std::vector<std::string> Split(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the line ends, and a last line end adds no empty line, so the count is that of
    // the lines written.
    for (std::string l; std::getline(in, l);) {
        lines.push_back(l);
    }
    return lines;
}

// A US Letter page of 66 lines with the given text on the given rows
// (counted from 0), its last line ended by the form feed.
std::string PageWith(const std::map<int, std::string> &rows)
{
    std::string page;
    for (int row = 0; row < 66; ++row) {
        const auto it = rows.find(row);
        page += it != rows.end() ? it->second : std::string();
        page += row < 65 ? '\n' : '\f';
    }
    return page;
}

TEST(LayoutText, LinesStandAtTheirColumnsFromThePapersEdge)
{
    const std::vector<TabStop> stops = {LeftStop(14), DecimalStop(30)};
    const std::string text = Render(Concat(
        {{BeginWith(host::PageLayout{4, 24, VW_HF_HEADER1})},
         ReadStart(stops),
         {Subdoc(0), Align(Alignment::Center), Text("Title"), Para(), SubdocEnd(),
          Align(Alignment::Left), Text("one two three four five"), IndentColumns(0, 2), Para(),
          IndentColumns(0, 0), TabChar(), Text("x"), TabChar(), Text("3.25"), Para(), End()}}));
    // The header ends one blank line above the body, which begins at the
    // top margin's end (row 6).
    EXPECT_EQ(text, PageWith({{4, "            Title"},
                              {6, "      one two three four"},
                              {7, "    five"},
                              {8, "              x              3.25"}}));
}

TEST(LayoutText, TheFooterStandsAtTheFootOfEveryPage)
{
    Script s = {BeginWith(host::PageLayout{0, 9, VW_HF_HEADER1 | VW_HF_FOOTER1}),
                Subdoc(0),
                Text("H"),
                Para(),
                SubdocEnd(),
                Subdoc(1),
                Text("F"),
                Para(),
                SubdocEnd()};
    for (int i = 0; i < 60; ++i) {
        s.push_back(Text("b"));
        s.push_back(Para());
    }
    s.push_back(Damage(VW_DATA_ERROR_TEXT_LINE));
    const std::string text = Render(s);
    ASSERT_EQ(std::count(text.begin(), text.end(), '\f'), 2);
    const std::string page2 = text.substr(text.find('\f') + 1);
    for (const std::string &page : {text.substr(0, text.find('\f') + 1), page2}) {
        const std::vector<std::string> lines = Split(page);
        ASSERT_EQ(lines.size(), 66u);
        EXPECT_EQ(lines[4], "H");
        EXPECT_EQ(lines[6], "b");
        EXPECT_EQ(lines[61], "F"); // one blank line below the bottom margin's start
        EXPECT_EQ(lines[65], "\f");
    }
    EXPECT_EQ(Split(text)[59], "b"); // the 54th body line
    // The note ends the body of the last page, broken at its width.
    EXPECT_NE(page2.find("[The rest"), std::string::npos);
}

TEST(LayoutText, DroppedCommandsAndNoRunningLines)
{
    const std::string text =
        Render({BeginWith(host::PageLayout{2, 40, VW_HF_HEADER1}), Subdoc(0), Text("H"), Para(),
                SubdocEnd(), Text("a *PRINTER 27* b"), Para(), Break(), Text("*NEW PAGE*"), Para(),
                Text("c"), Para(), End()},
               PageOptions{false, true});
    EXPECT_EQ(text, PageWith({{6, "  a  b"}}) + PageWith({{6, "  c"}}));
}

} // namespace
} // namespace pfs::render::page
