// The tests' way of reading a PDF: poppler's and qpdf's command-line tools
// run on a temporary copy of the bytes.
#ifndef PFS_TESTS_RENDER_PDF_PDF_TOOLS_H
#define PFS_TESTS_RENDER_PDF_PDF_TOOLS_H

#include "pdf_painter.h"

#include <string>
#include <vector>

namespace pfs::render::pdf::test {

struct ToolResult {
    int status = -1;    // the exit status
    std::string output; // standard output
};

// Runs `command FILE after` (FILE the PDF's bytes in a temporary file).
ToolResult
RunOnPdf(const std::string &command, const std::string &pdf, const std::string &after = "");

// The PDF of the pages, painted with Debian's faces; fails the test when
// the painter does.
std::string
PaintPdf(const std::vector<PdfPage> &pages, const PdfInfo &info = {}, PdfPaper paper = {});

// The page's text as pdftotext -layout -fixed 7.2 gives it, one string per
// line, trailing spaces and the form feed removed.
std::vector<std::string> PageText(const std::string &pdf, int page);

// A greyscale picture of a page at 72 dots per inch times scale, a byte a
// pixel (0 black, 255 white), rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // The darkest pixel of the rectangle, in picture pixels.
    uint8_t Darkest(int x0, int y0, int x1, int y1) const;
};
Picture PagePicture(const std::string &pdf, int page, int scale);

} // namespace pfs::render::pdf::test

#endif
