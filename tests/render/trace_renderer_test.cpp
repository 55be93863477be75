// The raw trace prints each callback as the tests' recorder does, and the
// registry makes every renderer by name.
#include "render/output_types.h"
#include "render/trace_renderer.h"

#include <gtest/gtest.h>
#include <sstream>

namespace pfs::render {
namespace {

TEST(Trace, OneLinePerCallbackInTheRecordersNotation)
{
    std::ostringstream out;
    Output output(out);
    TraceRenderer r(output);
    host::CallbackSink &c = r.Callbacks();
    c.Begin({1015, "Professional Write 2", {}, {}}); // not a callback: no line
    c.Section(0, 0, 0);
    c.Property(VW_PROP_TABS_BEGIN, 0, 0, 0);
    // The alignment character is printed as its number, so '.' shows as 46.
    c.TabStop({VW_TAB_DECIMAL, '.', 0, 1440});
    c.Property(VW_PROP_TABS_END, 0, 0, 0);
    c.SubdocBegin(VW_SUBDOC_HEADER_FOOTER, 0, 0);
    // 0xFFFF is recorded as a plain number, without being turned into a space or text.
    c.Char(0xFFFF);
    c.SubdocEnd(VW_SUBDOC_HEADER_FOOTER, -1);
    c.StartValue(24);
    c.LineSpacing(1, 240, 0, 0);
    c.Char('A');
    c.PageBreak(4);
    c.Break(VW_BREAK_PARAGRAPH, 0);
    c.DataError(31);
    // The trace goes on after a data error: the document break that follows still gets its line.
    c.Break(VW_BREAK_DOCUMENT, 0);
    ASSERT_TRUE(r.Finish());
    EXPECT_EQ(out.str(), "section 0 0 0\n"
                         "property 21 0 0 0\n"
                         "tab-stop 4 46 0 1440\n"
                         "property 23 0 0 0\n"
                         "subdoc-begin 0xA00A0000 0 0\n"
                         "char 65535\n"
                         "subdoc-end 0xA00A0000 -1\n"
                         "start-value 24\n"
                         "line-spacing 1 240 0 0\n"
                         "char 65\n"
                         "page-break 4\n"
                         "break 1 0\n"
                         "data-error 31\n"
                         "break 2 0\n");
}

TEST(OutputTypes, EveryRendererIsMadeByItsName)
{
    std::vector<std::string> names = OutputTypeNames();
    // A fatal check, because names[0] below must not be read from an empty list.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "text"); // the converter's default
    EXPECT_NE(std::find(names.begin(), names.end(), "trace"), names.end());
    EXPECT_EQ(FindOutputType("nonesuch"), nullptr);

    // The loop has to bind by reference: the next check compares addresses, and a copy of the
    // entry would never equal the one that the lookup returns.
    for (const OutputType &e : OutputTypes()) {
        EXPECT_EQ(FindOutputType(e.name), &e);
        EXPECT_FALSE(e.extension.empty()) << e.name;
        // An empty answer means that the renderer can be used; otherwise the text appears in the
        // failure message.
        EXPECT_EQ(Unavailable(e), "") << e.name;
        std::ostringstream out;
        Output output(out);
        std::unique_ptr<Renderer> r = e.make(output, {});
        ASSERT_NE(r, nullptr) << e.name;
        // The smallest document: one character and the document's end, with no paragraph end
        // between them. Every registered renderer must still finish successfully and write
        // something.
        r->Callbacks().Char('Z');
        r->Callbacks().Break(VW_BREAK_DOCUMENT, 0);
        EXPECT_TRUE(r->Finish()) << e.name;
        EXPECT_FALSE(out.str().empty()) << e.name;
    }
}

} // namespace
} // namespace pfs::render
