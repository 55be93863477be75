// Random event scripts on random pages: every page keeps the page rule, and
// every line's runs stand at columns from 0 on, in order and apart.
#include "event_script.h"
#include "page_capture.h"

#include <random>

namespace pfs::render::page {
namespace {

using namespace render::test;
using test::PageCapture;

// Each round draws a layout, options and a script of events, feeds them to a PageCapture, then
// checks the pages it collected. The number of draws depends on earlier draws, so one more or one
// fewer call of pick changes everything that follows it.
TEST(RandomPages, ThePageRuleAndTheRunsHoldForAnyEvents)
{
    // The fixed seed gives the same sequence on every run, so the round number in a failure
    // message is enough to find the script again.
    std::mt19937 rng(20261225);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    static const char *const kTexts[] = {"word",       " ",   "  ", "a.b",
                                         "*NEW PAGE*", "*C*", "*",  "x y z"};
    for (int round = 0; round < 300; ++round) {
        std::optional<host::PageLayout> layout;
        if (pick(3) != 0) {
            const int left = pick(255);
            // With left from 0 to 254 the second value lies between left + 1 and 255. At left 254,
            // pick(1) can only give 0 and the value is 255; a left of 255 would make pick divide
            // by zero.
            layout = host::PageLayout{left, left + 1 + pick(255 - left), uint16_t(pick(32))};
        }
        PageCapture pages(PageOptions{pick(2) != 0, pick(2) != 0});
        pages.DocumentBegin(host::DocumentInfo{1013, "W", layout, {}});
        for (int i = 0, n = pick(400); i < n; ++i) {
            switch (pick(12)) {
            case 0:
                pages.PageBreak();
                break;
            case 1:
                pages.SubdocBegin(uint32_t(i));
                break;
            // Drawn independently of SubdocBegin, so scripts also hold ends without a begin and
            // begins left open.
            case 2:
                pages.SubdocEnd();
                break;
            case 3:
                pages.Tab();
                break;
            case 4:
                pages.Indent(pick(3000) - 200, pick(3000) - 200);
                break;
            case 5:
                pages.LineSpacing(pick(2) ? 240 : 480);
                break;
            case 6:
                pages.ParagraphAlignment(static_cast<host::Alignment>(pick(3)));
                break;
            case 7:
                pages.TabStops({host::TabStop{pick(40000) - 1000, pick(2) != 0, U'.'}});
                break;
            case 8:
            case 9:
                pages.ParagraphEnd();
                break;
            default:
                pages.Text(kTexts[pick(int(std::size(kTexts)))]);
                break;
            }
        }
        // A script may stop on a data error instead of a proper end; after Finish the same checks
        // apply to both.
        if (pick(2) != 0) {
            pages.DataError(9);
        } else {
            pages.DocumentEnd();
        }
        pages.Finish();
        ASSERT_TRUE(pages.ended) << round;
        ASSERT_FALSE(pages.pages.empty()) << round;
        for (const Page &p : pages.pages) {
            int32_t used = 0;
            for (const Line &l : p.body) {
                used += l.height;
            }
            // A page may exceed the body only when a single line is by itself taller than the
            // body.
            EXPECT_TRUE(used <= pages.geometry.bodyLines ||
                        (p.body.size() == 1 && p.body[0].height > pages.geometry.bodyLines))
                << "round " << round << " page " << p.number << ": " << used << " lines";
            for (const std::vector<Line> *group : {&p.header, &p.body, &p.footer}) {
                for (const Line &l : *group) {
                    // The first free column. Starting at 0 also rejects negative columns; "word"
                    // at column 3 moves it to 7, where the next run may begin at the earliest.
                    int32_t end = 0;
                    for (const page::Run &r : l.runs) {
                        EXPECT_GE(r.column, end) << "round " << round;
                        EXPECT_TRUE(r.tab || !r.text.empty()) << "round " << round;
                        end = r.tab ? r.column + r.tabWidth
                                    : r.column + int32_t(text::CodePointCount(r.text));
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace pfs::render::page
