// The drawing of one printed page with cairo, shared by the PDF and PNG
// painters: the two faces at 12 points, each glyph at its own column (7.2
// points) on its line (12 points), the marks of the styles, in points from
// the page's top left corner on whatever surface the context draws to. A
// page is gathered first, which tells how wide its lines reach, and then
// drawn.
#ifndef PFS_RENDER_PDF_PAGE_DRAWING_H
#define PFS_RENDER_PDF_PAGE_DRAWING_H

#include "pdf_fonts.h"
#include "pdf_pages.h"

#include <cairo.h>
#include <memory>
#include <string>

namespace pfs::render::pdf {

inline constexpr double kPointsPerColumn = 7.2;
inline constexpr double kPointsPerLine = 12.0;
inline constexpr double kFontPoints = 12.0;
// 200 inches, PDF's largest page.
inline constexpr int32_t kMaxPaperCells = 2000;

// A cairo write function onto a std::ostream (closure): straight to its
// buffer, as render::Output writes; a short write marks the stream bad.
cairo_status_t WriteToOstream(void *closure, const unsigned char *data, unsigned int length);

// Whether cairo takes c in the text given alongside the glyphs: it refuses
// the whole document for a NUL (which ends its text early) or for one of the
// noncharacters (U+FDD0 to U+FDEF, and the last two of every plane), though
// both are well-formed UTF-8.
constexpr bool CairoTakes(char32_t c)
{
    return c != 0 && !(c >= 0xFDD0 && c <= 0xFDEF) && (c & 0xFFFE) != 0xFFFE;
}

class PageDrawing {
  public:
    PageDrawing();
    ~PageDrawing();
    PageDrawing(const PageDrawing &) = delete;
    PageDrawing &operator=(const PageDrawing &) = delete;

    // Loads the faces; false, with the reason in error, when the regular one
    // cannot be loaded (a missing bold face is made from the regular one).
    bool Load(const PdfFontFiles &fonts, std::string &error);

    // Takes in a page's lines on a paper of that many lines: those above or
    // below it, and characters left of it or past kMaxPaperCells, are left
    // out and counted. Returns the columns the page's characters reach.
    int32_t Gather(const PdfPage &page, int32_t paperLines);
    // Draws what was gathered onto cr, in points, and forgets it.
    void Draw(cairo_t *cr);

    // Characters left out for lying off the paper, characters drawn as the
    // face's "missing" glyph for want of their own.
    int64_t Clipped() const;
    int64_t Missing() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace pfs::render::pdf

#endif
