// The host's reading of embedded commands, on text as the built module
// delivers it: for every body the commands it finds are those the module's
// grammar makes of the bytes, and the page-break commands exactly those the
// module marked with a page break.
#include "docgen/docgen.h"
#include "docgen/write_body.h"
#include "host/command_text.h"
#include "host/document.h"
#include "host/event_collector.h"
#include "text/utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pfs::host {
namespace {

using Strings = std::vector<std::string>;

std::u32string Decode(std::string_view utf8)
{
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = uint8_t(utf8[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < utf8.size(); ++k) {
            c = c << 6 | (uint8_t(utf8[i + k]) & 0x3F);
        }
        out += c;
        i += size_t(n);
    }
    return out;
}

std::string Encode(std::u32string_view text)
{
    std::string out;
    for (char32_t c : text) {
        text::AppendUtf8(out, c);
    }
    return out;
}

// The delivered text cut where a paragraph ends or a page break comes, as
// the page model cuts it; each part says whether a page break preceded it.
struct Parts : Sink {
    struct Part {
        std::u32string text;
        bool afterPageBreak = false;
    };
    std::vector<Part> parts{1};
    void Text(std::string_view utf8) override { parts.back().text += Decode(utf8); }
    void PageBreak() override { parts.push_back(Part{{}, true}); }
    void ParagraphEnd() override { parts.push_back({}); }
};

class CommandText : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        Result r = module.LoadFile(PFS_MODULE_PATH);
        ASSERT_TRUE(r) << r.Message();
    }

    // The commands the host finds in what the module delivers for the body,
    // page-break commands marked with a leading '!'.
    Strings CommandsOf(const docgen::Bytes &body)
    {
        docgen::WriteDocument w;
        MemoryStream stream(w.Build(body));
        Parts parts;
        EventCollector collector(parts);
        Document doc(module);
        EXPECT_TRUE(doc.Open(stream, collector));
        EXPECT_TRUE(doc.ReadToEnd());
        Strings found;
        for (const Parts::Part &p : parts.parts) {
            for (const CommandSpan &s : FindCommands(p.text, p.afterPageBreak)) {
                found.push_back(
                    (s.pageBreak ? "!" : "") +
                    Encode(std::u32string_view(p.text).substr(s.begin, s.end - s.begin)));
            }
        }
        return found;
    }

    static Module module;
};

Module CommandText::module;

TEST_F(CommandText, FindsWhatTheModulesGrammarMakesOfTheBody)
{
    const std::string longLine(55, 'x');
    struct Case {
        std::string body; // the lines of a Write body, ended by \r
        Strings commands;
    } cases[] = {
        {"Before *NEW PAGE*after\r", {"!*NEW PAGE*"}},
        {"*n*\rnext\r", {"!*n*"}},
        {"*PAGE* is no break\r", {"*PAGE*"}},
        {"Say *JUSTIFY YES* or *jy n* not *JUSTIFY MAYBE* now\r", {"*JUSTIFY YES*", "*jy n*"}},
        {"*PRINTER 27* x *CENTER* *FOO* 3*4 *c*\r", {"*PRINTER 27*", "*CENTER*", "*c*"}},
        {"*NEW PAGES* *NEWPAGE* * NEW*\r", {}},
        // The pass-through of a command ended by a space runs over line ends.
        {"*GRAPH pie\rchart* after\r", {"*GRAPH pie\u266Achart*"}},
        // A line end between NEW and PAGE: no command to the module, which
        // the host keeps although it sees a space there.
        {longLine + " *NEW\rPAGE* split\r", {}},
        // A word of nine letters without its end is none.
        {"*JUSTIFIED YES*\r", {}},
    };
    for (const Case &c : cases) {
        docgen::Bytes body = docgen::WriteBody().LineEnd().Build();
        docgen::Append(body, c.body);
        body.push_back(docgen::kWriteDocumentEnd);
        EXPECT_EQ(CommandsOf(body), c.commands) << c.body;
    }
}

TEST(FindCommands, PageBreakCommandsNeedTheModulesPageBreak)
{
    const std::u32string text = U"*NEW PAGE* and *N*";
    EXPECT_EQ(FindCommands(text, true), (std::vector<CommandSpan>{{0, 10, true}}));
    EXPECT_TRUE(FindCommands(text, false).empty());
    EXPECT_TRUE(FindCommands(U"*PRINTER 27", false).empty());    // no closing '*'
    EXPECT_TRUE(FindCommands(U"*CENT\u263AER*", false).empty()); // a stop byte
    EXPECT_TRUE(FindCommands(U"", true).empty());
}

TEST(CommandName, NamesEachCommandByItsLongForm)
{
    const std::pair<std::u32string_view, std::string_view> cases[] = {
        {U"*NEW PAGE*", "NEW PAGE"},
        {U"*n*", "NEW PAGE"},
        {U"*JUSTIFY YES*", "JUSTIFY"},
        {U"*jy n*", "JUSTIFY"},
        {U"*PRINTER 27*", "PRINTER"},
        {U"*P 1*", "PRINTER"},
        {U"*CENTER*", "CENTER"},
        {U"*C*", "CENTER"},
        {U"*GRAPH 2*", "GRAPH"},
        {U"*G 1*", "GRAPH"},
        {U"*JOIN B:X*", "JOIN"},
        {U"*J A*", "JOIN"},
        {U"*RIGHT*", "RIGHT"},
        {U"*R*", "RIGHT"},
        {U"*HELLO*", ""},
    };
    for (const auto &[command, name] : cases) {
        EXPECT_EQ(CommandName(command), name) << Encode(command);
    }
}

} // namespace
} // namespace pfs::host
