// Draws one printed page as a PNG picture through cairo's image surface,
// exactly as the PDF painter draws it (page_drawing.h), on white, scaled so
// that the page's longer side has the pixels asked for.
#ifndef PFS_RENDER_PDF_PNG_PAINTER_H
#define PFS_RENDER_PDF_PNG_PAINTER_H

#include "pdf_fonts.h"
#include "pdf_pages.h"
#include "render/renderer.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace pfs::render::pdf {

// The largest side a picture may have, in pixels.
inline constexpr int32_t kPngMaxSide = kMaxPictureSide;
// Without a size: 96 pixels an inch, the screen's usual measure.
inline constexpr double kPngDefaultPixelsPerInch = 96.0;

// The picture's width and height for a page of that many points, its longer
// side longerSide pixels (0: at 96 pixels an inch, up to kPngMaxSide); each
// side at least one pixel.
struct PngExtent {
    int32_t width = 0;
    int32_t height = 0;
    double scale = 0; // pixels a point
};
PngExtent PngExtentOf(double widthPoints, double heightPoints, int32_t longerSide);

// Writes the page to out as a PNG picture. The page is as wide as the paper
// or as its lines, whichever is wider (as in the PDF). False, with the
// reason in error, when the faces cannot be loaded, the picture cannot be
// made or the stream takes no more.
bool WritePngPage(std::ostream &out,
                  const PdfFontFiles &fonts,
                  PdfPaper paper,
                  const PdfPage &page,
                  int32_t longerSide,
                  std::string &error);

} // namespace pfs::render::pdf

#endif
