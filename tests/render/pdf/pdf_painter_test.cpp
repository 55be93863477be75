#include "pdf_painter.h"
#include "pdf_tools.h"
#include "text/utf8.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <set>
#include <sstream>

namespace pfs::render::pdf {
namespace {

using test::PagePicture;
using test::PageText;
using test::PaintPdf;
using test::RunOnPdf;

PdfLine Line(int32_t row, int32_t column, std::string text, uint8_t style = 0)
{
    return PdfLine{row, {PdfRun{column, std::move(text), style}}};
}

// The value of a "Name:  value" line of pdfinfo's output.
std::string InfoField(const std::string &info, const std::string &name)
{
    std::istringstream in(info);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + ":", 0) == 0) {
            const size_t value = line.find_first_not_of(' ', name.size() + 1);
            return value == std::string::npos ? "" : line.substr(value);
        }
    }
    return "(none)";
}

TEST(PdfPainter, EveryCharacterStandsInItsColumnOnItsLine)
{
    PdfPage page;
    page.lines.push_back(Line(6, 10, "HARTLEY & SONS, BUILDERS"));
    page.lines.push_back(Line(7, 30, "centred"));
    // Box drawing, shading and letters of the code pages' upper halves.
    page.lines.push_back(Line(8, 10,
                              "\u2554\u2550\u2550\u2557 \u2591\u2592\u2593 "
                              "\u00e9\u00df\u00bd\u0393\u03c0 \u0416\u044f \u0141\u0151"));
    page.lines.push_back(PdfLine{9, {PdfRun{10, "Total:", kPdfBold}, PdfRun{60, "1,234.50", 0}}});
    // Styles move nothing; a run may start anywhere on the line.
    page.lines.push_back(PdfLine{10,
                                 {PdfRun{0, "edge", kPdfUnderline | kPdfFlag04},
                                  PdfRun{4, "*NEW PAGE*", kPdfCommand | kPdfFlag08},
                                  PdfRun{81, "last", kPdfFlag10 | kPdfBold}}});
    const std::vector<std::string> expected = {
        "          HARTLEY & SONS, BUILDERS",
        "                              centred",
        "          \u2554\u2550\u2550\u2557 \u2591\u2592\u2593 "
        "\u00e9\u00df\u00bd\u0393\u03c0 \u0416\u044f \u0141\u0151",
        "          Total:                                            1,234.50",
        "edge*NEW PAGE*                                                                   last",
    };
    EXPECT_EQ(PageText(PaintPdf({page}), 1), expected);
}

// Bytes 128 to 255 of a DOS code page as UTF-8, through the C library.
std::string UpperHalf(const char *codePage)
{
    std::string bytes;
    for (int b = 128; b < 256; ++b) {
        bytes += char(b);
    }
    iconv_t cd = iconv_open("UTF-8", codePage);
    if (cd == iconv_t(-1)) {
        ADD_FAILURE() << "iconv has no " << codePage;
        return {};
    }
    std::string out(bytes.size() * 4, '\0');
    char *in = bytes.data(), *to = out.data();
    size_t inLeft = bytes.size(), outLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &to, &outLeft), size_t(-1)) << codePage;
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// Every character of the DOS code pages has a glyph of its own in the face,
// regular and bold, and comes back as itself from the PDF's text.
TEST(PdfPainter, TheFaceHasEveryCharacterOfTheCodePages)
{
    // Code page 437's screen glyphs of the control codes, as the event
    // layer maps them.
    std::string all = "\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25D9\u2642\u2640"
                      "\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8"
                      "\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC\u2302";
    for (const char *cp : {"CP437", "CP850", "CP852", "CP860", "CP863", "CP865", "CP866"}) {
        all += UpperHalf(cp);
    }
    std::vector<std::string> lines;
    PdfPage page;
    // 64 characters a line; U+00A0 (no-break space) is drawn blank and read
    // back as a space, so it is left out of the comparison.
    std::u32string chars;
    text::ForEachCodePoint(all, [&](char32_t c) {
        if (c != 0xA0) {
            chars += c;
        }
    });
    for (size_t i = 0; i < chars.size(); i += 64) {
        std::string utf8;
        for (char32_t c : chars.substr(i, 64)) {
            text::AppendUtf8(utf8, c);
        }
        const int32_t row = int32_t(lines.size());
        page.lines.push_back(PdfLine{row, {PdfRun{0, utf8, uint8_t(row % 2 ? kPdfBold : 0)}}});
        lines.push_back(utf8);
    }
    ASSERT_LT(lines.size(), 66u);
    std::string error;
    const auto fonts = FindPdfFonts(error);
    ASSERT_TRUE(fonts) << error;
    std::ostringstream out;
    PdfPainter painter(out, *fonts, {});
    painter.Paint(page);
    ASSERT_TRUE(painter.Finish()) << painter.Error();
    EXPECT_EQ(painter.Missing(), 0);
    EXPECT_EQ(PageText(out.str(), 1), lines);
}

TEST(PdfPainter, IllFormedTextIsDrawnAsReplacementCharacters)
{
    PdfPage page;
    // One replacement per byte that starts no well-formed sequence.
    page.lines.push_back(Line(0, 0,
                              "a\xff"
                              "b\xe2\x94"
                              "c"));
    EXPECT_EQ(PageText(PaintPdf({page}), 1), std::vector<std::string>{"a\uFFFDb\uFFFD\uFFFDc"});
}

// Well-formed characters that cairo refuses in the text beside the glyphs
// (a NUL, the noncharacters) are drawn as replacements, the page kept.
TEST(PdfPainter, CharactersCairoRefusesAreDrawnAsReplacements)
{
    const struct {
        std::string text;
    } cases[] = {
        {std::string("a\0b", 3)},
        {"a\xef\xbf\xbf"
         "b"}, // U+FFFF
        {"a\xef\xb7\x90"
         "b"}, // U+FDD0
        {"a\xf3\xbf\xbf\xbf"
         "b"}, // U+FFFFF
        {"a\xf4\x8f\xbf\xbe"
         "b"}, // U+10FFFE
    };
    for (const auto &c : cases) {
        PdfPage page;
        page.lines.push_back(Line(0, 0, c.text));
        EXPECT_EQ(PageText(PaintPdf({page}), 1), std::vector<std::string>{"a\uFFFDb"});
    }
}

TEST(PdfPainter, PagesAndPaperAreAsGiven)
{
    const struct {
        PdfPaper paper;
        const char *size;
    } cases[] = {
        {{85, 66}, "612 x 792 pts (letter)"},
        {{100, 66}, "720 x 792 pts"},
    };
    for (const auto &c : cases) {
        std::vector<PdfPage> pages(3);
        pages[0].lines.push_back(Line(6, 10, "one"));
        pages[2].lines.push_back(Line(6, 10, "three"));
        const std::string pdf = PaintPdf(pages, {}, c.paper);
        const std::string info = RunOnPdf("pdfinfo", pdf).output;
        EXPECT_EQ(InfoField(info, "Pages"), "3");
        EXPECT_EQ(InfoField(info, "Page size"), c.size);
        EXPECT_EQ(PageText(pdf, 3), std::vector<std::string>{"          three"});
        EXPECT_TRUE(PageText(pdf, 2).empty());
    }
}

TEST(PdfPainter, FacesAreEmbeddedAndSubset)
{
    PdfPage page;
    page.lines.push_back(PdfLine{0, {PdfRun{0, "plain \u2500", 0}, PdfRun{8, "bold", kPdfBold}}});
    const test::ToolResult fonts = RunOnPdf("pdffonts", PaintPdf({page}));
    ASSERT_EQ(fonts.status, 0);
    // Two header lines, then one line per font: name, type, encoding,
    // and "emb sub uni" as yes or no.
    std::istringstream in(fonts.output);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    std::vector<std::string> names;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        names.push_back(name);
        EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << line;
    }
    // A subset's name is a tag of six capitals and '+' before the face's;
    // cairo may split a face into a simple and a CID subset.
    std::set<std::string> faces;
    for (const std::string &name : names) {
        ASSERT_GT(name.size(), 7u);
        EXPECT_EQ(name[6], '+') << name;
        faces.insert(name.substr(7));
    }
    EXPECT_EQ(faces, (std::set<std::string>{"DejaVuSansMono", "DejaVuSansMono-Bold"}));
}

TEST(PdfPainter, TheSameDocumentAndDateGiveTheSameBytes)
{
    PdfPage page;
    page.lines.push_back(Line(6, 10, "HARTLEY & SONS", kPdfBold));
    PdfInfo info;
    info.title = "HARTLEY & SONS \u00e9";
    info.subject = "Professional Write 2 document";
    info.keywords = "PRONOM x-fmt/353";
    info.creator = "pfsconv 1.2.3";
    info.date = 1700000000;
    const std::string first = PaintPdf({page, page}, info);
    const std::string second = PaintPdf({page, page}, info);
    EXPECT_EQ(first, second);
    EXPECT_EQ(RunOnPdf("qpdf --check", first).status, 0);
    const std::string pdfinfo = RunOnPdf("TZ=UTC pdfinfo -isodates", first).output;
    EXPECT_EQ(InfoField(pdfinfo, "Title"), info.title);
    EXPECT_EQ(InfoField(pdfinfo, "Subject"), info.subject);
    EXPECT_EQ(InfoField(pdfinfo, "Keywords"), info.keywords);
    EXPECT_EQ(InfoField(pdfinfo, "Creator"), info.creator);
    EXPECT_EQ(InfoField(pdfinfo, "Author"), "(none)");
    EXPECT_EQ(InfoField(pdfinfo, "CreationDate"), "2023-11-14T22:13:20Z");
    EXPECT_EQ(InfoField(pdfinfo, "ModDate"), "2023-11-14T22:13:20Z");
}

TEST(PdfPainter, InformationThatIsNotUtf8IsMendedNotFatal)
{
    PdfPage page;
    page.lines.push_back(Line(0, 0, "text"));
    PdfInfo info;
    info.title = std::string("Ti\xfft\0le", 8);
    const std::string pdf = PaintPdf({page}, info);
    EXPECT_EQ(InfoField(RunOnPdf("pdfinfo", pdf).output, "Title"), "Ti\uFFFDtle");
    EXPECT_EQ(RunOnPdf("qpdf --check", pdf).status, 0);
}

// The look of each style, seen on a picture of the page at 288 dots per
// inch: a column is 28.8 pixels wide and a line 48 high. Runs of spaces
// show a style's marks alone.
TEST(PdfPainter, EachStyleHasItsLook)
{
    PdfPage page;
    page.lines.push_back(PdfLine{1,
                                 {PdfRun{10, "    ", kPdfUnderline}, PdfRun{20, "    ", kPdfFlag04},
                                  PdfRun{30, "    ", kPdfFlag08}, PdfRun{40, "    ", kPdfFlag10},
                                  PdfRun{50, "    ", 0}}});
    page.lines.push_back(PdfLine{3,
                                 {PdfRun{10, "MMMM", 0}, PdfRun{20, "MMMM", kPdfBold},
                                  PdfRun{30, "MMMM", kPdfCommand},
                                  PdfRun{40, "    ", kPdfCommand | kPdfUnderline}}});
    const test::Picture p = PagePicture(PaintPdf({page}), 1, 4);
    ASSERT_EQ(p.width, 85 * 29 - 17); // 612 points at 4 pixels a point
    const int cell = 48;
    auto band = [&](int column, int row, int from, int to) {
        // Darkest pixel in a band of the run's cells, from..to pixels below
        // the line's top; the run's ends left out (anti-aliasing).
        const int x0 = int(column * 28.8) + 4, x1 = int((column + 4) * 28.8) - 4;
        return int(p.Darkest(x0, row * cell + from, x1, row * cell + to));
    };
    auto ink = [&](int column, int row) {
        int dark = 0;
        for (int y = row * cell; y < (row + 1) * cell; ++y) {
            for (int x = int(column * 28.8); x < int((column + 4) * 28.8); ++x) {
                dark += p.At(x, y) < 128;
            }
        }
        return dark;
    };
    // Underline: a line below the baseline, nothing above it.
    EXPECT_LT(band(10, 1, 40, 48), 64);
    EXPECT_EQ(band(10, 1, 0, 36), 255);
    // Flag 0x04: dots below the underline's place.
    EXPECT_LT(band(20, 1, 42, 52), 128);
    EXPECT_EQ(band(20, 1, 0, 40), 255);
    // Flag 0x08: a line at the top of the line.
    EXPECT_LT(band(30, 1, 0, 8), 64);
    EXPECT_EQ(band(30, 1, 10, 48), 255);
    // Flag 0x10: light shading over the whole line.
    EXPECT_NEAR(band(40, 1, 1, 47), 217, 8);
    EXPECT_NEAR(p.At(int(42 * 28.8), 1 * cell + 24), 217, 8);
    // No style, no mark.
    EXPECT_EQ(band(50, 1, 0, 48), 255);
    // Text in black; bold heavier; command text in mid grey, its
    // underline grey too.
    EXPECT_LT(band(10, 3, 0, 48), 32);
    EXPECT_GT(ink(20, 3), ink(10, 3) * 5 / 4);
    EXPECT_NEAR(band(30, 3, 0, 48), 128, 16);
    EXPECT_NEAR(band(40, 3, 40, 48), 128, 16);
}

TEST(PdfPainter, ALinePastTheRightEdgeWidensItsPageOnly)
{
    std::vector<PdfPage> pages(3);
    const std::string word(40, 'w');
    pages[0].lines.push_back(Line(6, 10, "short"));
    pages[1].lines.push_back(Line(6, 70, word)); // ends at column 110
    pages[2].lines.push_back(Line(6, 10, "short again"));
    const std::string pdf = PaintPdf(pages);
    const std::string info = RunOnPdf("pdfinfo -f 1 -l 3", pdf).output;
    EXPECT_NE(info.find("Page    1 size:  612 x 792 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 size:  792 x 792 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    3 size:  612 x 792 pts"), std::string::npos) << info;
    EXPECT_EQ(PageText(pdf, 2), std::vector<std::string>{std::string(70, ' ') + word});
}

TEST(PdfPainter, CharactersOffThePaperOrWithoutAGlyphAreCounted)
{
    PdfPage page;
    page.lines.push_back(Line(0, 1995, "0123456789"));
    page.lines.push_back(Line(1, -3, "abcdef"));
    page.lines.push_back(Line(66, 0, "below"));
    page.lines.push_back(Line(-1, 0, "above"));
    // A character that the face lacks is drawn as its missing glyph.
    page.lines.push_back(Line(2, 0, "\U0001F600"));
    std::string error;
    const auto fonts = FindPdfFonts(error);
    ASSERT_TRUE(fonts) << error;
    std::ostringstream out;
    PdfPainter painter(out, *fonts, {});
    painter.Paint(page);
    ASSERT_TRUE(painter.Finish()) << painter.Error();
    EXPECT_EQ(painter.Clipped(), 5 + 3 + 5 + 5);
    EXPECT_EQ(painter.Missing(), 1);
    const std::vector<std::string> text = PageText(out.str(), 1);
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(text[0], std::string(1995, ' ') + "01234");
    EXPECT_EQ(text[1], "def");
    EXPECT_EQ(text[2], "\U0001F600");
}

// A stream buffer that takes a few bytes and then refuses.
class FullDisk : public std::streambuf {
  protected:
    std::streamsize xsputn(const char *, std::streamsize n) override
    {
        const std::streamsize taken = std::min(n, room_);
        room_ -= taken;
        return taken;
    }
    int_type overflow(int_type) override { return traits_type::eof(); }

  private:
    std::streamsize room_ = 100;
};

TEST(PdfPainter, AFailedWriteIsReported)
{
    FullDisk disk;
    std::ostream out(&disk);
    std::string error;
    const auto fonts = FindPdfFonts(error);
    ASSERT_TRUE(fonts) << error;
    PdfPainter painter(out, *fonts, {});
    PdfPage page;
    page.lines.push_back(Line(0, 0, "text"));
    painter.Paint(page);
    EXPECT_FALSE(painter.Finish());
    EXPECT_EQ(painter.Error(), "cannot write the PDF document");
    EXPECT_FALSE(painter.Finish());
}

TEST(PdfPainter, AFaceThatCannotBeLoadedIsAnError)
{
    std::ostringstream out;
    PdfFontFiles fonts;
    fonts.regular = "/nonexistent/face.ttf";
    PdfPainter painter(out, fonts, {});
    EXPECT_FALSE(painter.Ok());
    EXPECT_NE(painter.Error().find("/nonexistent/face.ttf"), std::string::npos) << painter.Error();
    painter.Paint(PdfPage{});
    EXPECT_FALSE(painter.Finish());
    EXPECT_TRUE(out.str().empty());
}

} // namespace
} // namespace pfs::render::pdf
