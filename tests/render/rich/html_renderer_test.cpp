/*
 * Plays scripted events into the HTML renderer and checks the page it writes, as exact text or by
 * pieces it must hold. The renderer tests go through Render, and many cut its result down with
 * Body so that the head and the style sheet do not matter to them. The expected lengths rest on
 * one grid: a column is 144 twips or 0.6em and a line is 240 twips or 1em, so five columns give
 * 3em.
 */
#include "event_script.h"
#include "html_renderer.h"
#include "html_text.h"
#include "pfsfilter.h"
#include "tidy_check.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace pfs::render::test {
namespace {

std::string Render(const Script &script, HtmlOptions options = {})
{
    std::ostringstream out;
    HtmlRenderer renderer(out, options);
    Play(renderer, script);
    // Some scripts stop without an end event, so Finish closes the page before the text is taken.
    // After End or Damage it adds no second ending.
    renderer.Finish();
    return out.str();
}

// The part of the page between <main ...> and </main>.
std::string Body(const std::string &html)
{
    const size_t start = html.find("<main class=\"body\">\n");
    // Without the screen's blank rest of the last page.
    size_t end = html.find("<div class=\"sheet-rest\"");
    if (end == std::string::npos) {
        end = html.find("</main>");
    }
    if (start == std::string::npos || end == std::string::npos) {
        // Without this, npos plus the marker's length would wrap to a small offset and return an
        // unrelated piece of the page.
        return "(no body)";
    }
    const size_t from = start + std::string("<main class=\"body\">\n").size();
    return html.substr(from, end - from);
}

TEST(HtmlRenderer, LetterMapsAttributesIndentationTabsAndPages)
{
    const std::string html = Render(Letter());
    // A tab's width counts from the column the text has reached. Nails ends at 15, and the point
    // of 12.50 must stand at 30, so its text starts at 28 and the tab is 13ch; Hammer ends at 16
    // and 1.75 starts at 29, again 13ch. Three of the 54 lines are used before the break, which
    // leaves 51em. The turn's head is placed by blanks in 65 columns: (65 - 17) / 2 = 24 for the
    // centred line.
    EXPECT_EQ(Body(html),
              "<p style=\"text-indent:3em;\">Dear <b>Customer</b>, your order is <u>ready</u>."
              "</p>\n"
              "<p><span class=\"tab\" style=\"width:10ch\">\t</span>Nails"
              "<span class=\"tab\" style=\"width:13ch\">\t</span>12.50</p>\n"
              "<p><span class=\"tab\" style=\"width:10ch\">\t</span>Hammer"
              "<span class=\"tab\" style=\"width:13ch\">\t</span>1.75</p>\n"
              "<hr class=\"page-break\">\n"
              // On a screen the page turns: its blank rest, the footer (none),
              // the next page's header.
              "<div class=\"turn\" aria-hidden=\"true\" style=\"padding-top:51em;\">"
              "<span class=\"turn-foot\" data-text=\"\"></span><span class=\"turn-gap\"></span>"
              "<span class=\"turn-head\" data-text=\"                        ACME Supply &amp; "
              "Co.&#10;                                                           Page 1&#10;\">"
              "</span></div>\n"
              "<p><span class=\"command\">*NEW PAGE*</span></p>\n"
              "<p style=\"margin-left:12em;\">Yours truly</p>\n");
}

TEST(HtmlRenderer, WithoutALayoutTheRunningLinesAllStandAtTheHead)
{
    const std::string html = Render(Letter());
    const size_t header = html.find("<header class=\"running\">\n"
                                    "<div class=\"subdoc\" data-number=\"0\">\n"
                                    "<p style=\"text-align:center;\"><b>ACME Supply &amp; Co.</b>"
                                    "</p>\n</div>\n"
                                    "<div class=\"subdoc\" data-number=\"1\">\n"
                                    "<p style=\"text-align:right;\">Page 1</p>\n</div>\n"
                                    "</header>\n<table class=\"page\">");
    ASSERT_NE(header, std::string::npos) << html;
    EXPECT_LT(header, html.find("Dear"));
    EXPECT_EQ(html.find("<footer"), std::string::npos);
}

TEST(HtmlRenderer, TheHeaderStandsAtTheHeadAndTheFooterAtTheFoot)
{
    Script letter = Letter();
    letter[0] = [](Sink &s) {
        s.DocumentBegin(host::DocumentInfo{1015,
                                           "Professional Write 2",
                                           host::PageLayout{4, 74, VW_HF_HEADER1 | VW_HF_FOOTER1},
                                           {}});
    };
    const std::string html = Render(letter);
    const size_t header = html.find("<header class=\"running\">\n<div class=\"subdoc\" "
                                    "data-number=\"0\">");
    const size_t footer = html.find("</table>\n<footer class=\"running\">\n"
                                    "<div class=\"subdoc\" data-number=\"1\">\n"
                                    "<p style=\"text-align:right;\">Page 1</p>\n</div>\n"
                                    "</footer>\n</article>");
    ASSERT_NE(header, std::string::npos) << html;
    ASSERT_NE(footer, std::string::npos) << html;
    EXPECT_LT(html.find("Dear"), footer);
    // The page: 71 columns from 0.4 in, on letter paper without margins of
    // its own (the running blocks and the page table's ends stand for them).
    EXPECT_NE(html.find("@page { size: 8.5in 11in; margin: 0; }"), std::string::npos);
    // Columns 4 to 74 inclusive make 71. The sheet is 8.5in at 12pt, or 51em: 2.4em on the left
    // and 42.6em of text leave 6em on the right.
    EXPECT_NE(html.find("width: 71ch; padding-left: 2.4em; padding-right: 6em;"),
              std::string::npos);
}

TEST(HtmlRenderer, LinesBreakWhereThePageModelBreaksThem)
{
    // Columns 0 to 9 give a line of ten. The first two words and their blanks fill it, so cccc
    // moves down, and the blank before the break stays in the output.
    const std::string body = Body(
        Render({[](Sink &s) {
                    s.DocumentBegin(host::DocumentInfo{1013, "W", host::PageLayout{0, 9, 0}, {}});
                },
                Text("aaaa bbbb cccc"), Para(), End()}));
    EXPECT_EQ(body, "<p>aaaa bbbb <br>cccc</p>\n");
}

TEST(HtmlRenderer, PageIsStandaloneUtf8WithTheFormatsName)
{
    const std::string html = Render(Letter());
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">", 0), 0u);
    EXPECT_NE(html.find("<title>Professional Write 2</title>"), std::string::npos);
    EXPECT_NE(html.find("data-format-id=\"1015\""), std::string::npos);
    EXPECT_NE(html.find("@page { size: 8.5in 11in; margin: 0; }"), std::string::npos);
    EXPECT_NE(html.find("width: 65ch; padding-left: 6em; padding-right: 6em;"), std::string::npos);
    // On a screen narrower than the paper the sheet's font, and with it
    // every length of the sheet, shrinks to fit.
    EXPECT_NE(html.find("font-size: min(12pt, calc((100vw - 16px) / 51));"), std::string::npos);
    EXPECT_NE(html.find("monospace"), std::string::npos);
    EXPECT_TRUE(
        html.ends_with("</main>\n</td></tr></tbody></table>\n</article>\n</body>\n</html>\n"));
    EXPECT_NE(Render(Letter(), {"letter <1>.doc"}).find("<title>letter &lt;1&gt;.doc</title>"),
              std::string::npos);
}

TEST(HtmlRenderer, UnnamedAttributesBecomeClassesInsideBoldAndUnderline)
{
    // The nesting and the order of the classes are fixed, whatever the order of the events: bold,
    // underline inside it, then one span for the flags.
    const std::string body =
        Body(Render({Begin(), On(Attribute::Flag10), On(Attribute::Underline), On(Attribute::Bold),
                     On(Attribute::Flag04), Text("x"), Para(), End()}));
    EXPECT_EQ(body, "<p><b><u><span class=\"flag04 flag10\">x</span></u></b></p>\n");
}

TEST(HtmlRenderer, ParagraphStyleCarriesAlignmentIndentationAndSpacing)
{
    struct Case {
        Script props;
        std::string style;
    };
    // The first-line offset is relative to the left margin, so 5 and 5 give none, while 10 and 4
    // give -6 columns or -3.6em. A line height of 2em puts half of the extra 1em above the text,
    // and the shift of -0.5em moves it all below. 300 twips are 1.25 lines and count as single.
    const Case cases[] = {
        {{}, ""},
        {{Align(Alignment::Center)}, " style=\"text-align:center;\""},
        {{Align(Alignment::Right), IndentColumns(5, 5)},
         " style=\"text-align:right;margin-left:3em;\""},
        // A hanging first line: the first-line offset is first minus left.
        {{IndentColumns(10, 4)}, " style=\"margin-left:6em;text-indent:-3.6em;\""},
        // Double spacing: the blank unit below the line, as printed; a
        // spacing of less than one and a half lines prints single.
        {{Spacing(480)}, " style=\"line-height:2em;position:relative;top:-0.5em;\""},
        {{Spacing(720)}, " style=\"line-height:3em;position:relative;top:-1em;\""},
        {{Spacing(300)}, ""},
    };
    for (const Case &c : cases) {
        Script script = Concat({{Begin()}, c.props, {Text("t"), Para(), End()}});
        EXPECT_EQ(Body(Render(script)), "<p" + c.style + ">t</p>\n") << c.style;
    }
}

TEST(HtmlRenderer, ContinuationAfterAPageBreakHasNoFirstLineIndent)
{
    const std::string body =
        Render({Begin(), Text("a "), Break(), Text("b"), IndentColumns(2, 6), Para(), End()});
    // The indentation is announced after the break, yet the part before it carries it too, so that
    // part must not be written with the values in force at the break. One line is used on page 1,
    // which leaves 53em.
    EXPECT_EQ(Body(body),
              "<p style=\"margin-left:1.2em;text-indent:2.4em;\">a </p>\n"
              "<hr class=\"page-break\">\n"
              "<div class=\"turn\" aria-hidden=\"true\" style=\"padding-top:53em;\">"
              "<span class=\"turn-foot\" data-text=\"\"></span><span class=\"turn-gap\">"
              "</span><span class=\"turn-head\" data-text=\"\"></span></div>\n"
              "<p style=\"margin-left:1.2em;\">b</p>\n");
}

TEST(HtmlRenderer, APageTurnsOnAScreenWhereThePageModelEndsThePage)
{
    // 54 lines to a page: the 55th line, inside an indented paragraph, begins
    // page 2; the turn steps back to the text column's edge.
    Script script{Begin()};
    for (int i = 0; i < 53; ++i) {
        script.push_back(Text("x"));
        script.push_back(Para());
    }
    script.push_back(IndentColumns(3, 3));
    script.push_back(Text(std::string(60, 'a') + " " + std::string(60, 'b') + " c"));
    script.push_back(Para());
    script.push_back(End());
    const std::string body = Body(Render(script));
    // Inside a paragraph the turn is a span, because a div would make the browser close the open p
    // element.
    const size_t turn =
        body.find("<span class=\"turn\" aria-hidden=\"true\" style=\"margin-left:-1.8em;\">");
    ASSERT_NE(turn, std::string::npos) << body;
    EXPECT_EQ(body.find("class=\"turn\"", turn + 20), std::string::npos); // one turn
    EXPECT_LT(body.find(std::string(60, 'a')), turn);
    EXPECT_GT(body.find(std::string(60, 'b')), turn);
}

TEST(HtmlRenderer, EmptyLineKeepsItsHeight)
{
    // A p element without content would collapse to no height; the br gives it one line.
    EXPECT_EQ(Body(Render({Begin(), Para(), End()})), "<p><br></p>\n");
}

TEST(HtmlRenderer, TextIsEscapedAndNeverHoldsForbiddenCharacters)
{
    // Five replacement characters are expected: one each for 0x01, 0x7F, the two-byte control
    // U+0085, the stray 0xFF and the noncharacter U+FFFF. U+263A is a valid character and passes
    // unchanged.
    const std::string body =
        Body(Render({Begin(), Text("<script>&\"x\"</script>"), Text("\x01\x7F\xC2\x85\xFF"),
                     Text("\xEF\xBF\xBF\xE2\x98\xBA"), Para(), End()}));
    EXPECT_EQ(body,
              "<p>&lt;script&gt;&amp;&quot;x&quot;&lt;/script&gt;"
              "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xE2\x98\xBA</p>\n");
}

TEST(HtmlRenderer, DataErrorKeepsWhatWasReadAndClosesThePage)
{
    const std::string html = Render({Begin(), Text("cut sh"), Damage(31)});
    EXPECT_EQ(Body(html), "<p>cut sh</p>\n<p class=\"damage-note\">[The rest of this document is "
                          "missing: the file ends before the document does.]</p>\n");
    EXPECT_TRUE(html.ends_with("</html>\n"));
}

TEST(HtmlText, FormatDecimalRoundsAndTrims)
{
    // The arguments are a value, a divisor and the largest number of decimals. Only zeros of the
    // fraction are trimmed, so 1440 / 144 stays 10. A negative value that rounds to zero loses its
    // sign: -0.001 gives 0, not -0.
    EXPECT_EQ(FormatDecimal(144, 20, 2), "7.2");
    EXPECT_EQ(FormatDecimal(-864, 20, 2), "-43.2");
    EXPECT_EQ(FormatDecimal(1440, 144, 3), "10");
    EXPECT_EQ(FormatDecimal(100, 144, 3), "0.694");
    EXPECT_EQ(FormatDecimal(0, 20, 2), "0");
    EXPECT_EQ(FormatDecimal(-1, 1000, 2), "0");
}

TEST(HtmlRenderer, TidyFindsNeitherErrorsNorWarnings)
{
    if (!TidyInstalled()) {
        GTEST_SKIP() << "tidy is not installed";
    }
    // Beside the letter these are edge cases: two breaks with nothing after them, an error with no
    // text before it, and running lines without a begin event or a body.
    const Script pages[] = {
        Letter(),
        {Begin(), Text("<&>\x01"), On(Attribute::Flag08), TabChar(), Para(), Break(), Break(),
         End()},
        {Begin(0, ""), Damage(9)},
        {Subdoc(0), Text("only a header")},
    };
    for (const Script &page : pages) {
        std::string report;
        EXPECT_EQ(Tidy(Render(page), report), 0) << report;
    }
}

} // namespace
} // namespace pfs::render::test
