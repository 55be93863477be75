#include "png_painter.h"

#include <cairo.h>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>

namespace pfs::render::pdf {
namespace {

PdfLine Line(int32_t row, int32_t column, std::string text, uint8_t style = 0)
{
    return PdfLine{row, {PdfRun{column, std::move(text), style}}};
}

// A PNG read back by cairo: its size and the darkest grey of a rectangle.
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // xRGB
    int Darkest(int x0, int y0, int x1, int y1) const
    {
        int darkest = 255;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
                darkest = std::min(darkest, int((p >> 8) & 0xFF));
            }
        }
        return darkest;
    }
};

Decoded Decode(const std::string &png)
{
    std::istringstream in(png);
    cairo_surface_t *s = cairo_image_surface_create_from_png_stream(
        [](void *closure, unsigned char *data, unsigned int length) {
            auto &stream = *static_cast<std::istringstream *>(closure);
            stream.read(reinterpret_cast<char *>(data), length);
            return stream.gcount() == std::streamsize(length) ? CAIRO_STATUS_SUCCESS
                                                              : CAIRO_STATUS_READ_ERROR;
        },
        &in);
    Decoded d;
    EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        d.width = cairo_image_surface_get_width(s);
        d.height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char *data = cairo_image_surface_get_data(s);
        for (int y = 0; y < d.height; ++y) {
            for (int x = 0; x < d.width; ++x) {
                uint32_t p;
                std::memcpy(&p, data + size_t(y) * size_t(stride) + size_t(x) * 4, 4);
                d.pixels.push_back(p);
            }
        }
    }
    cairo_surface_destroy(s);
    return d;
}

std::string Paint(const PdfPage &page, int32_t size, PdfPaper paper = {})
{
    std::string error;
    std::optional<PdfFontFiles> fonts = FindPdfFonts(error);
    EXPECT_TRUE(fonts) << error;
    std::ostringstream out;
    if (fonts) {
        EXPECT_TRUE(WritePngPage(out, *fonts, paper, page, size, error)) << error;
    }
    return out.str();
}

TEST(PngExtent, TheLongerSideHasThePixelsAskedFor)
{
    const struct {
        double width, height;
        int32_t size;
        int32_t wantWidth, wantHeight;
    } kCases[] = {
        {612, 792, 0, 816, 1056},     // US Letter at 96 pixels an inch
        {612, 792, 256, 198, 256},    // a large thumbnail
        {792, 612, 128, 128, 99},     // landscape: the width is the longer side
        {14400, 792, 0, 8192, 451},   // the widest page, capped
        {612, 792, 1, 1, 1},          // never below one pixel
        {612, 792, 8192, 6330, 8192}, // the largest size
    };
    for (const auto &c : kCases) {
        const PngExtent e = PngExtentOf(c.width, c.height, c.size);
        EXPECT_EQ(e.width, c.wantWidth) << c.width << "x" << c.height << " at " << c.size;
        EXPECT_EQ(e.height, c.wantHeight) << c.width << "x" << c.height << " at " << c.size;
    }
}

TEST(PngPainter, CharactersStandInTheirCellsOnWhite)
{
    PdfPage page;
    page.lines.push_back(Line(0, 0, "\u2588"));   // a full block in the first cell
    page.lines.push_back(Line(65, 84, "\u2588")); // and in the last
    // 85 by 66 cells at 1056 pixels high: 16 pixels a line, 9.6 a column.
    const Decoded d = Decode(Paint(page, 1056));
    ASSERT_EQ(d.width, 816);
    ASSERT_EQ(d.height, 1056);
    EXPECT_LT(d.Darkest(2, 4, 7, 12), 64);
    EXPECT_LT(d.Darkest(809, 1044, 814, 1052), 64);
    EXPECT_EQ(d.Darkest(20, 20, 790, 1030), 255); // nothing between
}

TEST(PngPainter, ALineBeyondThePaperWidensThePictureAsTheDocumentsPage)
{
    PdfPage page;
    page.lines.push_back(Line(10, 0, std::string(170, 'x')));
    const Decoded d = Decode(Paint(page, 1000));
    // 170 columns of 7.2 points against 66 lines of 12: the width is longer.
    EXPECT_EQ(d.width, 1000);
    EXPECT_EQ(d.height, 647);
    EXPECT_LT(d.Darkest(990, 0, 1000, 647), 128); // the last x is drawn
}

TEST(PngPainter, AnEmptyPageIsWhite)
{
    const Decoded d = Decode(Paint(PdfPage{}, 64));
    ASSERT_GT(d.width, 0);
    EXPECT_EQ(d.Darkest(0, 0, d.width, d.height), 255);
}

} // namespace
} // namespace pfs::render::pdf
