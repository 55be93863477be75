// Plain text from typed events: one line per paragraph, page breaks as form
// feeds on their own lines, header and footer lines first.
#include "render/text_renderer.h"

#include <gtest/gtest.h>
#include <sstream>

namespace pfs::render {
namespace {

class Text : public ::testing::Test {
  protected:
    std::string Render(const std::function<void(host::Sink &)> &events, RenderOptions options = {})
    {
        std::ostringstream out;
        Output output(out);
        TextRenderer r(output, options);
        // The running lines are left out in front of the renderer, as the
        // event collector does it for every renderer.
        RunningLinesFilter withoutRunningLines(r);
        events(options.headerFooter ? static_cast<host::Sink &>(r) : withoutRunningLines);
        EXPECT_TRUE(r.Finish());
        return out.str();
    }
};

TEST_F(Text, ParagraphsAreLinesAndTabsStay)
{
    std::string text = Render([](host::Sink &s) {
        s.Text("Dear Sir,");
        s.ParagraphEnd();
        s.ParagraphEnd(); // an empty paragraph is an empty line
        s.Text("Total:");
        s.Tab();
        s.Text("42");
        s.ParagraphEnd();
        s.DocumentEnd();
    });
    EXPECT_EQ(text, "Dear Sir,\n\nTotal:\t42\n");
}

TEST_F(Text, APageBreakEndsItsParagraphAndStandsAlone)
{
    std::string text = Render([](host::Sink &s) {
        s.Text("end of page one ");
        s.PageBreak();
        s.Text("*NEW PAGE*");
        s.ParagraphEnd();
        s.PageBreak(); // between paragraphs: no empty line before it
        s.Text("page three");
        s.ParagraphEnd();
    });
    EXPECT_EQ(text, "end of page one \n\f\n*NEW PAGE*\n\f\npage three\n");
}

TEST_F(Text, HeaderAndFooterLinesComeFirstUnlessSwitchedOff)
{
    auto events = [](host::Sink &s) {
        s.SubdocBegin(0);
        s.Text("ACME Ltd.");
        s.ParagraphEnd();
        s.Text("Quarterly letter");
        s.ParagraphEnd();
        s.SubdocEnd();
        s.SubdocBegin(1);
        s.Text("Page 1");
        s.ParagraphEnd();
        s.SubdocEnd();
        s.Text("Body.");
        s.ParagraphEnd();
        s.DocumentEnd();
    };
    EXPECT_EQ(Render(events), "ACME Ltd.\nQuarterly letter\nPage 1\n\nBody.\n");
    RenderOptions off;
    off.headerFooter = false;
    EXPECT_EQ(Render(events, off), "Body.\n");
}

TEST_F(Text, TheLastLineIsEndedWhateverEndsTheDocument)
{
    EXPECT_EQ(Render([](host::Sink &s) {
                  s.Text("cut off here");
                  s.DataError(9);
              }),
              "cut off here\n[The rest of this document is missing: the file ends before the "
              "document does.]\n");
    EXPECT_EQ(Render([](host::Sink &s) { s.Text("no end at all"); }), "no end at all\n");
    EXPECT_EQ(Render([](host::Sink &s) { s.DocumentEnd(); }), "");
}

TEST_F(Text, ThroughTheCollectorTextIsUtf8)
{
    std::ostringstream out;
    Output output(out);
    TextRenderer r(output, {});
    host::CallbackSink &c = r.Callbacks();
    for (uint16_t ch : {0x43, 0x61, 0x66, 0x82, 0x00, 0x01, 0xFFFF}) {
        c.Char(ch);
    }
    c.Break(VW_BREAK_PARAGRAPH, 0);
    c.Char('x');
    ASSERT_TRUE(r.Finish()); // the pending run is written too
    EXPECT_EQ(out.str(), "Caf\xC3\xA9 \xE2\x98\xBA\nx\n");
}

// A stream whose buffer takes only the first few bytes, as a full disk does.
class FullAfter : public std::streambuf {
  public:
    explicit FullAfter(size_t room) : room_(room) {}

  protected:
    int_type overflow(int_type ch) override
    {
        if (room_ == 0 || traits_type::eq_int_type(ch, traits_type::eof())) {
            return traits_type::eof();
        }
        --room_;
        return ch;
    }

  private:
    size_t room_;
};

TEST(TextOutput, AShortWriteIsAFailureThatFinishReports)
{
    for (size_t room : {0u, 5u}) {
        FullAfter full(room);
        std::ostream out(&full);
        Output output(out);
        TextRenderer r(output, {});
        r.Text("Dear Sir,");
        r.ParagraphEnd();
        r.DocumentEnd();
        EXPECT_FALSE(r.Finish()) << room;
    }
}

} // namespace
} // namespace pfs::render
