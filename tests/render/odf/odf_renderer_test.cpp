// The OpenDocument renderer, fed synthetic event sequences: what a consumer
// reads back from the package is what the events said.
#include "odf_renderer.h"
#include "odt_package.h"
#include "odt_reader.h"
#include "pfsfilter.h"
#include "render/running_lines_filter.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace pfs::render {
namespace {

using host::Alignment;
using host::Attribute;
using host::TabStop;
using test::OdfXml;
using Texts = std::vector<std::string>;

// A paragraph's automatic style, by the paragraph's position in the body.
std::string BodyStyle(int n)
{
    // The parentheses gather the paragraphs of the whole body before [n] picks one; without them
    // [n] would count afresh within each parent element. Positions start at 1, and a paragraph
    // that the renderer splits moves every later one up.
    return "//office:automatic-styles/style:style[@style:name=(//office:body//text:p)[" +
           std::to_string(n) + "]/@text:style-name]/style:paragraph-properties";
}

// Renders the events into a package and opens it again.
class OdtRoundTrip : public ::testing::Test {
  protected:
    // Fills archive_, members_, content_ and styles_, which the other helpers read. An ASSERT
    // returns from this function only, so the test's own body still runs on after a failure here.
    // Call it once per test: ReadZip appends to members_, and Parse takes the first member of a
    // name, so a second call would be answered from the first package.
    void Render(const std::function<void(OdfRenderer &)> &events,
                std::optional<host::PageLayout> layout = {})
    {
        std::ostringstream out;
        OdfRenderer renderer(out, OdfFlavour::Package);
        // The 1300 comes back in the note that ADataErrorKeepsWhatWasRead expects, as the byte at
        // which the file ends.
        renderer.DocumentBegin({1015, "Professional Write 2", layout, 1300});
        events(renderer);
        // No DocumentEnd is sent first, so Finish alone has to complete the package. The stream's
        // contents are taken only after it.
        ASSERT_TRUE(renderer.Finish()) << renderer.Error();
        archive_ = out.str();
        std::string error;
        ASSERT_TRUE(test::ReadZip(archive_, members_, error)) << error;
        content_ = Parse("content.xml");
        styles_ = Parse("styles.xml");
        ASSERT_TRUE(content_ && styles_);
    }

    // A missing member and one that is not well-formed both give null and a recorded failure that
    // does not stop the test, so callers check the pointer before they query it.
    test::XmlDocPtr Parse(const std::string &name)
    {
        for (const test::ZipMember &m : members_) {
            if (m.name == name) {
                std::string error;
                test::XmlDocPtr doc = test::ParseXml(m.data, error);
                EXPECT_TRUE(doc) << name << ": " << error;
                return doc;
            }
        }
        ADD_FAILURE() << "no " << name << " in the package";
        return nullptr;
    }

    OdfXml Content() const { return OdfXml(content_.get()); }
    OdfXml Styles() const { return OdfXml(styles_.get()); }
    // Header and footer paragraphs are kept outside office:body, so they do not appear here; the
    // tests look for them through Styles().
    Texts Body() const { return Content().Texts("//office:body//text:p"); }

    std::string archive_;
    std::vector<test::ZipMember> members_;
    test::XmlDocPtr content_, styles_;
};

// Takes the Sink interface and not the renderer, so that the same helper can feed a filter
// standing in front of it.
void Line(host::Sink &s, std::string_view text)
{
    s.Text(text);
    s.ParagraphEnd();
}

// A zip local header has 30 fixed bytes, then the member's name. The eight letters of "mimetype"
// therefore put the media type at offset 38, provided that the member comes first, has no extra
// field and is stored uncompressed.
TEST_F(OdtRoundTrip, PackageStartsWithTheStoredMimetypeAndListsItsStreams)
{
    Render([](OdfRenderer &r) { Line(r, "Dear Sir,"); });
    // A consumer recognises the package by the bytes at offset 30.
    EXPECT_EQ(archive_.substr(30, 8 + kOdtMediaType.size()),
              "mimetype" + std::string(kOdtMediaType));
    ASSERT_FALSE(members_.empty());
    EXPECT_EQ(members_[0].name, "mimetype");
    EXPECT_TRUE(members_[0].stored);
    EXPECT_EQ(members_[0].data, kOdtMediaType);

    test::XmlDocPtr manifest = Parse("META-INF/manifest.xml");
    ASSERT_TRUE(manifest);
    OdfXml m(manifest.get());
    EXPECT_EQ(m.String("//manifest:file-entry[@manifest:full-path='/']/@manifest:media-type"),
              kOdtMediaType);
    // The manifest lists neither itself nor the mimetype member. Each other member must be listed
    // exactly once, so the count is compared with 1, which catches a doubled entry as well as a
    // forgotten one, and each must parse as XML.
    for (const test::ZipMember &member : members_) {
        if (member.name != "mimetype" && member.name != "META-INF/manifest.xml") {
            EXPECT_EQ(
                m.String("count(//manifest:file-entry[@manifest:full-path='" + member.name + "'])"),
                "1")
                << member.name;
            EXPECT_TRUE(Parse(member.name)) << member.name;
        }
    }
    EXPECT_EQ(Body(), Texts{"Dear Sir,"});
}

TEST(OdtPackage, SameEventsGiveTheSameBytes)
{
    // Each call makes its own stream and renderer, so the two outputs share no state. Anything
    // that varies from run to run, such as a random style name, would show up as a difference.
    const auto render = [] {
        std::ostringstream out;
        OdfRenderer r(out, OdfFlavour::Package);
        Line(r, "The same letter.");
        r.DocumentEnd();
        return out.str();
    };
    EXPECT_EQ(render(), render());
}

TEST_F(OdtRoundTrip, IndentationGivenAtTheParagraphEndHoldsForThatParagraph)
{
    Render([](OdfRenderer &r) {
        // As a body reader gives it: the line's text, then its indentation,
        // the paragraph end, and the indentation reset.
        r.Text("Indented five, then wrapped at two.");
        // This arrives after the text it applies to, so the paragraph must take the indentation in
        // force at its end and not the one in force when its text began.
        r.Indent(288, 720);
        r.ParagraphEnd();
        r.Indent(0, 0);
        Line(r, "Flush left.");
    });
    EXPECT_EQ(Body(), (Texts{"Indented five, then wrapped at two.", "Flush left."}));
    // Indents count 1440 to the inch: 288 is 0.2 in, or two columns of 144, and 720 is 0.5 in, or
    // five columns. The offset of the first line is then 0.5 - 0.2 = 0.3 in.
    EXPECT_DOUBLE_EQ(Content().Inches(BodyStyle(1) + "/@fo:margin-left"), 0.2);
    // The first line's indent is an offset from the left one.
    EXPECT_DOUBLE_EQ(Content().Inches(BodyStyle(1) + "/@fo:text-indent"), 0.3);
    // Inches gives NaN for a missing attribute, and NaN equals nothing, so these checks need the
    // zeros to be written out.
    EXPECT_DOUBLE_EQ(Content().Inches(BodyStyle(2) + "/@fo:margin-left"), 0.0);
    EXPECT_DOUBLE_EQ(Content().Inches(BodyStyle(2) + "/@fo:text-indent"), 0.0);
}

TEST_F(OdtRoundTrip, IndentationDoesNotCarryPastItsParagraph)
{
    Render([](OdfRenderer &r) {
        // Professional Write gives no reset after a paragraph whose first
        // line alone was indented: the next paragraph still has none.
        r.Text("Indented first line.");
        r.Indent(0, 720);
        r.ParagraphEnd();
        Line(r, "Flush left.");
    });
    // With a left indent of zero the offset is the whole first-line indent: 720 / 1440 = 0.5 in.
    EXPECT_DOUBLE_EQ(Content().Inches(BodyStyle(1) + "/@fo:text-indent"), 0.5);
    EXPECT_DOUBLE_EQ(Content().Inches(BodyStyle(2) + "/@fo:text-indent"), 0.0);
}

TEST_F(OdtRoundTrip, HangingIndentGivesANegativeFirstLineOffset)
{
    Render([](OdfRenderer &r) {
        r.Text("1. A numbered point");
        // The left indent is 576 / 1440 = 0.4 in and the first line starts at zero, so its offset
        // is 0 - 0.4 = -0.4 in.
        r.Indent(576, 0);
        r.ParagraphEnd();
    });
    EXPECT_DOUBLE_EQ(Content().Inches(BodyStyle(1) + "/@fo:margin-left"), 0.4);
    EXPECT_DOUBLE_EQ(Content().Inches(BodyStyle(1) + "/@fo:text-indent"), -0.4);
}

TEST_F(OdtRoundTrip, AlignmentAndLineSpacing)
{
    Render([](OdfRenderer &r) {
        // Spacing and alignment are given in either order before the text; both must be in force
        // by the time the paragraph ends.
        r.LineSpacing(240);
        r.ParagraphAlignment(Alignment::Center);
        Line(r, "A centred title");
        r.ParagraphAlignment(Alignment::Right);
        r.LineSpacing(480);
        Line(r, "Right, double-spaced");
        r.ParagraphAlignment(Alignment::Left);
        Line(r, "Left");
    });
    const OdfXml c = Content();
    EXPECT_EQ(c.String(BodyStyle(1) + "/@fo:text-align"), "center");
    EXPECT_EQ(c.String(BodyStyle(2) + "/@fo:text-align"), "right");
    EXPECT_EQ(c.String(BodyStyle(3) + "/@fo:text-align"), "left");
    // Every line is 1/6 inch; a double-spaced one has a blank line below
    // it, the paragraph's last one as the space below the paragraph.
    EXPECT_NEAR(c.Inches(BodyStyle(1) + "/@fo:line-height"), 1.0 / 6, 1e-4);
    // A spacing of 480 is two lines of 240, each 1/6 inch. One is the line height and the other
    // becomes the bottom margin. The tolerance is there because 1/6 has no finite decimal form.
    EXPECT_NEAR(c.Inches(BodyStyle(2) + "/@fo:line-height"), 1.0 / 6, 1e-4);
    EXPECT_NEAR(c.Inches(BodyStyle(2) + "/@fo:margin-bottom"), 1.0 / 6, 1e-4);
    // Single spacing leaves 240 - 240 = 0 below the line, and the attribute is then left out, not
    // written as zero.
    EXPECT_EQ(c.String(BodyStyle(1) + "/@fo:margin-bottom"), "");
}

TEST_F(OdtRoundTrip, ACentredParagraphIsCentredAsThePageModelCentresIt)
{
    // Nine columns: "aaaa bb" leaves two, "cc" seven, whose odd column goes
    // to the right (a paragraph of its own with a right indent of one
    // column); the indent does not move a centred line.
    Render(
        [](OdfRenderer &r) {
            r.ParagraphAlignment(Alignment::Center);
            // Two columns on each of the paragraph's lines. The zero left margins below show that
            // they are ignored for centred text.
            r.Indent(2 * 144, 2 * 144);
            r.LineSpacing(480);
            Line(r, "aaaa bb cc");
        },
        host::PageLayout{0, 8, 0});
    const OdfXml c = Content();
    // The text is ten columns wide and the page holds columns 0 to 8, so "cc" does not fit on the
    // first line. Here the wrapped line becomes a paragraph of its own, because the two lines need
    // different right margins.
    EXPECT_EQ(Body(), (Texts{"aaaa bb", "cc"}));
    for (int n : {1, 2}) {
        EXPECT_EQ(c.String(BodyStyle(n) + "/@fo:text-align"), "center") << n;
        EXPECT_DOUBLE_EQ(c.Inches(BodyStyle(n) + "/@fo:margin-left"), 0.0) << n;
        // The double spacing has to be repeated on both pieces, or the blank line between them
        // would be lost.
        EXPECT_NEAR(c.Inches(BodyStyle(n) + "/@fo:margin-bottom"), 1.0 / 6, 1e-4) << n;
    }
    EXPECT_EQ(c.String(BodyStyle(1) + "/@fo:margin-right"), "");
    // "cc" leaves 9 - 2 = 7 columns. With one taken off by the right indent, six remain, three on
    // each side, so three columns are free on the left and four on the right. "aaaa bb" leaves an
    // even two and needs no indent.
    EXPECT_DOUBLE_EQ(c.Inches(BodyStyle(2) + "/@fo:margin-right"), 0.1);
}

TEST_F(OdtRoundTrip, TabStopsAreMeasuredFromTheParagraphsLeftIndent)
{
    Render([](OdfRenderer &r) {
        // The stops are set once and stay in force past the paragraph's end: the second paragraph
        // is checked against the same two. Positions count 1440 to the inch, so they stand at 1 in
        // and 3 in.
        r.TabStops({{1440, false, 0}, {4320, true, U'.'}});
        r.Text("Item");
        r.Tab();
        r.Text("Pencils");
        r.Tab();
        r.Text("12.50");
        r.ParagraphEnd();
        r.Text("Indented");
        r.Tab();
        r.Text("x");
        r.Indent(720, 720);
        r.ParagraphEnd();
    });
    EXPECT_EQ(Body(), (Texts{"Item\tPencils\t12.50", "Indented\tx"}));
    const OdfXml c = Content();
    const std::string stops1 = BodyStyle(1) + "/style:tab-stops/style:tab-stop";
    EXPECT_EQ(c.String("count(" + stops1 + ")"), "2");
    EXPECT_DOUBLE_EQ(c.Inches(stops1 + "[1]/@style:position"), 1.0);
    EXPECT_EQ(c.String(stops1 + "[1]/@style:type"), "left");
    EXPECT_DOUBLE_EQ(c.Inches(stops1 + "[2]/@style:position"), 3.0);
    // A decimal stop is written as the type "char", together with the character that the text is
    // aligned on.
    EXPECT_EQ(c.String(stops1 + "[2]/@style:type"), "char");
    EXPECT_EQ(c.String(stops1 + "[2]/@style:char"), ".");
    const std::string stops2 = BodyStyle(2) + "/style:tab-stops/style:tab-stop";
    // The second paragraph is indented by 720, or 0.5 in, so the stops at 1 in and 3 in are
    // written as 0.5 in and 2.5 in.
    EXPECT_DOUBLE_EQ(c.Inches(stops2 + "[1]/@style:position"), 0.5);
    EXPECT_DOUBLE_EQ(c.Inches(stops2 + "[2]/@style:position"), 2.5);
}

TEST_F(OdtRoundTrip, RunsOfSpacesSurviveTheDocumentsWhitespaceRules)
{
    Render([](OdfRenderer &r) {
        // Texts drops white space as a reader of the format would. A leading space or the second
        // of two comes back only if it was written as a text:s element, so plain spaces in these
        // lines would fail the comparison.
        Line(r, "  two leading,  two inside, one trailing ");
        Line(r, "Item          Qty   Price");
        r.Text("after");
        r.Tab();
        // A space straight after a tab is dropped just as one after another space is, so it needs
        // the same protection.
        r.Text(" a tab");
        r.ParagraphEnd();
        r.Text("split ");
        // The attribute change starts a new span between the two spaces. The second still follows
        // a space within the paragraph, so whatever tracks this must not start afresh with each
        // span.
        r.AttributeChange(Attribute::Bold, true);
        r.Text(" across spans");
        r.ParagraphEnd();
    });
    EXPECT_EQ(Body(), (Texts{"  two leading,  two inside, one trailing ",
                             "Item          Qty   Price", "after\t a tab", "split  across spans"}));
}

TEST_F(OdtRoundTrip, AttributesBecomeSpans)
{
    Render([](OdfRenderer &r) {
        r.Text("plain ");
        r.AttributeChange(Attribute::Bold, true);
        r.Text("bold ");
        r.AttributeChange(Attribute::Underline, true);
        r.Text("both");
        r.AttributeChange(Attribute::Bold, false);
        r.Text(" under");
        r.AttributeChange(Attribute::Underline, false);
        r.AttributeChange(Attribute::Flag08, true);
        r.Text("flagged");
        r.AttributeChange(Attribute::Flag08, false);
        r.ParagraphEnd();
    });
    const OdfXml c = Content();
    // Bold and underline are automatic styles; the unnamed flags make named
    // styles, which live in styles.xml.
    const auto span = [&](const std::string &text, const std::string &property) {
        // A space at a span's edge is a text:s, which has no string value.
        const std::string name = c.String("//text:span[normalize-space(.)=normalize-space('" +
                                          text + "')]/@text:style-name");
        // A style is looked for by name at any depth, which finds automatic and named styles
        // alike.
        const std::string path = "//style:style[@style:family='text'][@style:name='" + name +
                                 "']/style:text-properties/@" + property;
        const std::string v = c.String(path);
        // An empty answer from content.xml is asked again of styles.xml, where the named styles
        // are. Empty from both means that the property is not set, which is what the checks
        // against "" rely on.
        return v.empty() ? Styles().String(path) : v;
    };
    EXPECT_EQ(span("plain ", "fo:font-weight"), "");
    EXPECT_EQ(span("bold ", "fo:font-weight"), "bold");
    EXPECT_EQ(span("bold ", "style:text-underline-style"), "");
    EXPECT_EQ(span("both", "fo:font-weight"), "bold");
    EXPECT_EQ(span("both", "style:text-underline-style"), "solid");
    EXPECT_EQ(span(" under", "style:text-underline-style"), "solid");
    EXPECT_EQ(span(" under", "fo:font-weight"), "");
    // Every run is in the 10-pitch face.
    EXPECT_EQ(span("plain ", "style:font-name"), kFontName);
    // An attribute the formats do not name has no look; it is carried by
    // the name of its style alone.
    const std::string flagged = c.String("//text:span[.='flagged']/@text:style-name");
    EXPECT_EQ(Styles().String("//office:styles/style:style[@style:name='" + flagged +
                              "']/@style:display-name"),
              "PFS flag 0x08");
    // The spans join without a gap or a loss: the spaces at the ends of "plain " and "bold " and
    // at the start of " under" are all kept.
    EXPECT_EQ(Body(), Texts{"plain bold both underflagged"});
}

TEST_F(OdtRoundTrip, TabsShareTheSpanOfTheirText)
{
    // libodfgen keeps every element to the document's end: a span per tab
    // and per piece between tabs made a paragraph of tabs cost about four
    // times the memory.
    Render([](OdfRenderer &r) {
        for (int i = 0; i < 5; ++i) {
            r.Text("x");
            r.Tab();
        }
        r.AttributeChange(Attribute::Bold, true);
        r.Text("b");
        r.Tab();
        r.Text("b");
        r.AttributeChange(Attribute::Bold, false);
        r.ParagraphEnd();
    });
    const OdfXml c = Content();
    // One span for the five plain pieces with their tabs, and one for the bold text. A span for
    // each piece and each tab would make thirteen.
    EXPECT_EQ(c.String("count(//office:body//text:span)"), "2");
    // The tabs are counted as direct children of their span, so a tab written beside the span or
    // in a nested one would not be counted.
    EXPECT_EQ(c.String("count(//office:body//text:span[1]/text:tab)"), "5");
    EXPECT_EQ(c.String("count(//office:body//text:span[2]/text:tab)"), "1");
}

TEST_F(OdtRoundTrip, APageBreakEndsItsParagraphAndStartsTheNextPage)
{
    Render([](OdfRenderer &r) {
        r.Text("end of page one");
        // A break in the middle of a line also ends the paragraph, with no ParagraphEnd before it.
        r.PageBreak();
        r.Text("page two");
        r.ParagraphEnd();
        // Here the paragraph has already ended, so the break must not add an empty one; Body()
        // would show it as an extra empty text.
        r.PageBreak();
        r.PageBreak(); // two in a row: one break, as librevenge's importers carry it
        Line(r, "page three");
        r.PageBreak(); // nothing follows: no empty page is made
    });
    EXPECT_EQ(Body(), (Texts{"end of page one", "page two", "page three"}));
    const OdfXml c = Content();
    // The break is a property of the paragraph that follows it. This is why repeated breaks merge
    // into one, and why a break at the end, with no paragraph to carry it, leaves nothing behind.
    EXPECT_EQ(c.String(BodyStyle(1) + "/@fo:break-before"), "");
    EXPECT_EQ(c.String(BodyStyle(2) + "/@fo:break-before"), "page");
    EXPECT_EQ(c.String(BodyStyle(3) + "/@fo:break-before"), "page");
}

TEST_F(OdtRoundTrip, HeaderAndFooterLinesFormThePageHeaderInTheOrderDelivered)
{
    Render([](OdfRenderer &r) {
        // As the first read delivers them: header (two lines), footer, body.
        r.SubdocBegin(0);
        // Bold is switched on once and stays on over both header lines, until it is switched off
        // before SubdocEnd.
        r.AttributeChange(Attribute::Bold, true);
        r.ParagraphAlignment(Alignment::Center);
        Line(r, "ACME Widgets");
        r.Indent(0, 0);
        // Alignment may change several times before any text arrives. The one that counts is the
        // last before the line.
        r.ParagraphAlignment(Alignment::Left);
        r.ParagraphAlignment(Alignment::Center);
        Line(r, "Springfield");
        r.AttributeChange(Attribute::Bold, false);
        r.SubdocEnd();
        r.SubdocBegin(1);
        r.ParagraphAlignment(Alignment::Right);
        Line(r, "Page *");
        r.SubdocEnd();
        r.ParagraphAlignment(Alignment::Left);
        Line(r, "Dear Sir,");
    });
    EXPECT_EQ(Body(), Texts{"Dear Sir,"});
    const OdfXml s = Styles();
    EXPECT_EQ(s.Texts("//style:master-page/style:header/text:p"),
              (Texts{"ACME Widgets", "Springfield", "Page *", ""})); // and the gap
    // No page layout was given to Render, so the footer's line joins the header.
    // TheDocumentsPageWithTheFooterAtTheFoot gives a layout that declares a footer, and there it
    // becomes a real one.
    EXPECT_EQ(s.String("count(//style:master-page/style:footer)"), "0");
    const auto headerStyle = [&](int n) {
        // The same lookup as BodyStyle, but over the header's paragraphs, whose automatic styles
        // are in styles.xml.
        return "//office:automatic-styles/style:style[@style:name=(//style:header/text:p)[" +
               std::to_string(n) + "]/@text:style-name]/style:paragraph-properties/@fo:text-align";
    };
    EXPECT_EQ(s.String(headerStyle(1)), "center");
    EXPECT_EQ(s.String(headerStyle(3)), "right");
    EXPECT_EQ(Content().String(BodyStyle(1) + "/@fo:text-align"), "left");
}

TEST(OdfRendererOptions, WithoutHeaderAndFooterTheirLinesAreLeftOut)
{
    std::ostringstream out;
    OdfRenderer r(out, OdfFlavour::Flat);
    // The events go to the filter, which passes on to the renderer whatever it does not hold back.
    // Finish and Error are asked of the renderer itself.
    RunningLinesFilter f(r);
    f.SubdocBegin(0);
    Line(f, "Header");
    f.SubdocEnd();
    Line(f, "Body");
    ASSERT_TRUE(r.Finish()) << r.Error();
    std::string error;
    test::XmlDocPtr doc = test::ParseXml(out.str(), error);
    ASSERT_TRUE(doc) << error;
    OdfXml x(doc.get());
    // This searches the whole flat document and not only its body, so a header line kept anywhere
    // would appear in the list.
    EXPECT_EQ(x.Texts("//text:p"), Texts{"Body"});
    EXPECT_EQ(x.String("count(//style:header)"), "0");
}

TEST_F(OdtRoundTrip, ALateHeaderEndsTheLineItInterrupts)
{
    Render([](OdfRenderer &r) {
        r.Text("before");
        // The subdocument begins while "before" is still open. That line has to be closed first,
        // or "after" would be joined to it once the header has ended.
        r.SubdocBegin(0);
        Line(r, "Header");
        r.SubdocEnd();
        Line(r, "after");
    });
    EXPECT_EQ(Body(), (Texts{"before", "after"}));
    EXPECT_EQ(Styles().Texts("//style:header/text:p"), (Texts{"Header", ""}));
}

TEST_F(OdtRoundTrip, ADataErrorKeepsWhatWasRead)
{
    Render([](OdfRenderer &r) {
        Line(r, "Complete line.");
        // This line never gets its ParagraphEnd; the error must end it and keep its text as a
        // paragraph of its own, ahead of the note.
        r.Text("Cut sh");
        r.DataError(9);
        // Events after the error are dropped without complaint. Render still requires Finish to
        // succeed, so damaged input does not count as a failure of the output.
        Line(r, "nothing after the error");
    });
    // The byte named is the 1300 that Render passes to DocumentBegin, not the argument of
    // DataError.
    const std::string note = "[The rest of this document is missing: the file ends at byte 1300.]";
    EXPECT_EQ(Body(), (Texts{"Complete line.", "Cut sh", note}));
    // The metadata say it too.
    const test::XmlDocPtr meta = Parse("meta.xml");
    ASSERT_TRUE(meta);
    const OdfXml m(meta.get());
    EXPECT_EQ(m.String("//meta:keyword"), "damaged");
    EXPECT_EQ(m.String("//dc:description"), note);
}

TEST_F(OdtRoundTrip, TextThatXmlCannotHoldIsMendedNotPassedOn)
{
    Render([](OdfRenderer &r) {
        // These characters are markup in XML. They must be escaped on the way out, so that parsing
        // gives the same text back.
        Line(r, "a<b & \"c\" > d");
        // Each of the three bad bytes is replaced by one U+FFFD: the two that can never occur in
        // UTF-8, and the lead byte whose continuation is cut off by the end of the line.
        Line(r, "bad \xff\xfe utf-8 \xc3");
        Line(r, "\u263a\u2302 from the screen");
    });
    EXPECT_EQ(Body(), (Texts{"a<b & \"c\" > d", "bad \uFFFD\uFFFD utf-8 \uFFFD",
                             "\u263a\u2302 from the screen"}));
}

TEST_F(OdtRoundTrip, TheDocumentsPageWithTheFooterAtTheFoot)
{
    Render(
        [](OdfRenderer &r) {
            r.SubdocBegin(0);
            Line(r, "Head one");
            Line(r, "Head two");
            r.SubdocEnd();
            r.SubdocBegin(1);
            Line(r, "Foot");
            r.SubdocEnd();
            // The layout spans columns 4 to 12, nine in all, so "aaaa bbbb" just fits and "cccc"
            // wraps. In this left-aligned paragraph the wrap is a line break within it, not a new
            // paragraph.
            Line(r, "aaaa bbbb cccc");
        },
        host::PageLayout{4, 12, VW_HF_HEADER1 | VW_HF_HEADER2 | VW_HF_FOOTER1});
    const OdfXml s = Styles();
    // Each with its blank line of gap towards the body.
    EXPECT_EQ(s.Texts("//style:master-page/style:header/text:p"),
              (Texts{"Head one", "Head two", ""}));
    // The gap lies on the side of the body: it is the last line of the header but the first of the
    // footer.
    EXPECT_EQ(s.Texts("//style:master-page/style:footer/text:p"), (Texts{"", "Foot"}));
    // The body one inch from the top and the bottom: the running lines and
    // their gap of one line stand in the inch.
    const std::string props = "//style:page-layout[@style:name=//style:master-page[style:header]"
                              "/@style:page-layout-name]/style:page-layout-properties/@";
    EXPECT_DOUBLE_EQ(s.Inches(props + "fo:margin-left"), 0.4);
    // Two header lines and the gap take 3/6 inch, which leaves 1 - 0.5 = 0.5 in above them. One
    // footer line and its gap take 2/6 inch from the bottom inch.
    EXPECT_DOUBLE_EQ(s.Inches(props + "fo:margin-top"), 0.5);
    EXPECT_NEAR(s.Inches(props + "fo:margin-bottom"), 1.0 - 2.0 / 6, 1e-4);
    // Nine columns: the page model's line break.
    EXPECT_EQ(Content().String("count(//office:body//text:line-break)"), "1");
}

TEST_F(OdtRoundTrip, AStandardPageIsTheFallback)
{
    Render([](OdfRenderer &r) { Line(r, "x"); });
    // The layout of the master page that the first paragraph starts.
    const OdfXml c = Content();
    // The first paragraph's style, in content.xml, names a master page; the master page and the
    // page layout it refers to are in styles.xml.
    const std::string master =
        c.String("//office:automatic-styles/style:style[@style:name=(//"
                 "office:body//text:p)[1]/@text:style-name]/@style:master-page-name");
    const std::string props = "//style:page-layout[@style:name=//style:master-page[@style:name='" +
                              master + "']/@style:page-layout-name]/style:page-layout-properties/@";
    const OdfXml s = Styles();
    EXPECT_DOUBLE_EQ(s.Inches(props + "fo:page-width"), 8.5);
    EXPECT_DOUBLE_EQ(s.Inches(props + "fo:page-height"), 11.0);
    for (const char *margin : {"fo:margin-left", "fo:margin-top", "fo:margin-bottom"}) {
        EXPECT_DOUBLE_EQ(s.Inches(props + margin), 1.0) << margin;
    }
    // The text box is exactly the margins: 6.5 in, 65 columns.
    EXPECT_DOUBLE_EQ(s.Inches(props + "fo:margin-right"), 1.0);
}

TEST(OdfFlat, OneWellFormedDocument)
{
    std::ostringstream out;
    OdfRenderer r(out, OdfFlavour::Flat);
    r.SubdocBegin(0);
    Line(r, "Header");
    r.SubdocEnd();
    Line(r, "Body");
    // Finish follows an explicit DocumentEnd here, while Render calls Finish alone; both ways must
    // give a complete document.
    r.DocumentEnd();
    ASSERT_TRUE(r.Finish()) << r.Error();
    std::string error;
    test::XmlDocPtr doc = test::ParseXml(out.str(), error);
    ASSERT_TRUE(doc) << error;
    OdfXml x(doc.get());
    // A flat document has no mimetype member, so the media type is an attribute of its root
    // element.
    EXPECT_EQ(x.String("/office:document/@office:mimetype"), kOdtMediaType);
    EXPECT_EQ(x.Texts("//office:body//text:p"), Texts{"Body"});
    EXPECT_EQ(x.Texts("//style:header/text:p"), (Texts{"Header", ""}));
}

TEST(OdfRendererOutput, AFailingOutputIsReported)
{
    std::ostringstream out;
    // The stream is bad before the first event, so nothing can be written to it. The events
    // themselves report nothing; the failure has to surface in Finish, with a message in Error.
    out.setstate(std::ios::badbit);
    OdfRenderer r(out, OdfFlavour::Package);
    Line(r, "x");
    EXPECT_FALSE(r.Finish());
    EXPECT_FALSE(r.Error().empty());
}

} // namespace
} // namespace pfs::render
