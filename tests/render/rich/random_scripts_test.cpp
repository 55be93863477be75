// Any sequence of events, in any order, still gives valid output in every
// format: event scripts drawn at random (a fixed seed, so a failure can be
// replayed) through the three renderers.
#include "event_script.h"
#include "html_renderer.h"
#include "json_renderer.h"
#include "rtf_renderer.h"
#include "tidy_check.h"

#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace pfs::render::test {
namespace {

// Draws one script from rng. Nothing keeps the events in a sensible order, and a quarter of the
// scripts have no DocumentBegin at the start. An added, removed or moved draw changes the rest of
// this script and the scripts after it, even with the same seed.
Script RandomScript(std::mt19937 &rng)
{
    // Gives 0 to n - 1. n must be above zero, as it is the divisor.
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Markup characters of the output formats, ill-formed UTF-8, a control character, and command
    // lines both whole and cut short.
    static const char *const kTexts[] = {
        "word", " ",     "<&>\"'", "{\\}",       "\xE2\x98\xBA", "\xFF\xC3", "12.50",
        "\x01", "a.b.c", "  ",     "*NEW PAGE*", "*PRINTER ",    "*"};
    Script script;
    if (pick(4) != 0) {
        // Half of them on a page of the document's own, down to two columns.
        std::optional<host::PageLayout> layout;
        if (pick(2) != 0) {
            const int left = pick(255);
            // The right column is at least left + 1 and at most 255. With left at 254, pick(255 -
            // left) is pick(1), which is 0, so right is 255 and the page has two columns; the
            // divisor never reaches zero.
            layout = host::PageLayout{left, left + 1 + pick(255 - left), uint16_t(pick(32))};
        }
        const int id = 1012 + pick(7);
        const std::string name = pick(2) ? "PFS: WRITE A" : "\xFF<name>";
        const std::optional<uint64_t> size =
            pick(2) ? std::optional<uint64_t>(uint64_t(pick(5000))) : std::nullopt;
        // Captures by value, since the step runs after these locals are gone.
        script.push_back([=](Sink &s) {
            s.DocumentBegin(host::DocumentInfo{id, name, layout, size});
        });
    }
    const int length = pick(60);
    for (int i = 0; i < length; ++i) {
        switch (pick(16)) {
        case 0:
            // The first stop lies between -720 and 6408 twips in steps of half a column, so it can
            // be left of the margin or to the right of the second stop.
            script.push_back(
                Stops({TabStop{pick(100) * 72 - 720, pick(2) == 0, U'.'}, LeftStop(pick(80))}));
            break;
        case 1:
            script.push_back(On(static_cast<Attribute>(pick(5))));
            break;
        case 2:
            script.push_back(Off(static_cast<Attribute>(pick(5))));
            break;
        case 3:
            script.push_back(Align(static_cast<Alignment>(pick(3))));
            break;
        case 4:
            script.push_back(
                [l = pick(200) - 20, f = pick(200) - 20](Sink &s) { s.Indent(l * 144, f * 144); });
            break;
        case 5:
            script.push_back(Spacing(pick(3) * 240 - 240));
            break;
        case 6:
        case 7:
        case 8:
            script.push_back(Text(kTexts[pick(int(std::size(kTexts)))]));
            break;
        case 9:
            script.push_back(TabChar());
            break;
        case 10:
            script.push_back(Break());
            break;
        case 11:
            // Begin and end are drawn independently, so subdocuments can nest, stay open or end
            // without having begun.
            script.push_back(Subdoc(static_cast<uint32_t>(pick(3))));
            break;
        case 12:
            script.push_back(SubdocEnd());
            break;
        case 13:
        case 14:
            script.push_back(Para());
            break;
        default:
            // An end or an error does not stop the loop, so further events may follow it.
            script.push_back(pick(2) ? End() : Damage(pick(40)));
        }
    }
    return script;
}

// Tags open and close in order, and the page ends as a page does.
::testing::AssertionResult HtmlBalanced(const std::string &html)
{
    std::vector<std::string> open;
    // Each "<" found is taken as the start of a tag. That holds because the renderer writes a "<"
    // in the text as &lt;.
    for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        if (html.compare(at, 4, "<!--") == 0 || html.compare(at, 2, "<!") == 0) {
            continue;
        }
        const size_t end = html.find_first_of(" >", at);
        const bool closing = html[at + 1] == '/';
        const std::string name = html.substr(at + (closing ? 2 : 1), end - at - (closing ? 2 : 1));
        // These elements have no closing tag, so they must not go on the stack. Another such
        // element in the renderer's output would have to be added here.
        if (name == "meta" || name == "br" || name == "hr") {
            continue;
        }
        if (!closing) {
            open.push_back(name);
        } else if (open.empty() || open.back() != name) {
            return ::testing::AssertionFailure() << "</" << name << "> at " << at;
        } else {
            open.pop_back();
        }
    }
    if (!open.empty()) {
        return ::testing::AssertionFailure() << "<" << open.back() << "> left open";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RtfBalanced(const std::string &rtf)
{
    int depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        // Characters beyond ASCII have to be written as RTF escapes, so a byte with the high bit
        // set is a failure.
        if (static_cast<unsigned char>(rtf[i]) >= 0x80) {
            return ::testing::AssertionFailure() << "8-bit byte at " << i;
        }
        // Skips the character after a backslash, so that an escaped brace or backslash in the text
        // is not counted as a group. For a control word this skips its first letter, which does no
        // harm.
        if (rtf[i] == '\\') {
            ++i;
        } else if (rtf[i] == '{') {
            ++depth;
        } else if (rtf[i] == '}' && --depth < 0) {
            return ::testing::AssertionFailure() << "unbalanced at " << i;
        }
    }
    return depth == 0 ? ::testing::AssertionSuccess()
                      : ::testing::AssertionFailure() << depth << " groups open";
}

TEST(RandomScripts, EveryFormatStaysValid)
{
    std::mt19937 rng(20261222);
    // One generator runs through the whole loop, so script i can be drawn again only by drawing
    // those before it.
    for (int i = 0; i < 400; ++i) {
        const Script script = RandomScript(rng);
        std::ostringstream html, rtf, json;
        {
            // The streams outlive the renderers and are read after all three have finished and
            // been destroyed.
            HtmlRenderer h(html);
            RtfRenderer r(rtf);
            JsonRenderer j(json);
            Play(h, script);
            Play(r, script);
            Play(j, script);
            h.Finish();
            r.Finish();
            j.Finish();
        }
        ASSERT_TRUE(HtmlBalanced(html.str())) << "script " << i << "\n" << html.str();
        ASSERT_TRUE(html.str().ends_with("</html>\n")) << "script " << i;
        ASSERT_TRUE(RtfBalanced(rtf.str())) << "script " << i << "\n" << rtf.str();
        ASSERT_TRUE(nlohmann::json::accept(json.str())) << "script " << i << "\n" << json.str();
        // tidy, a process each, on a few of them.
        std::string report;
        if (i < 12 && TidyInstalled()) {
            ASSERT_EQ(Tidy(html.str(), report), 0) << "script " << i << "\n" << report;
        }
    }
}

} // namespace
} // namespace pfs::render::test
