/*
 * Paints one page into an in-memory cairo image and streams it out as a PNG. The page's final
 * width must be known before the image can be sized, so the faces are loaded and the page gathered
 * first; only then is the surface made, painted and encoded.
 */
#include "png_painter.h"

#include "page_drawing.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace pfs::render::pdf {

PngExtent PngExtentOf(double widthPoints, double heightPoints, int32_t longerSide)
{
    const double longer = std::max(widthPoints, heightPoints);
    PngExtent e;
    // For 612 by 792 points, no size gives 96/72 and 816 by 1056 pixels; a longer side of 1000
    // gives 1000/792 and 773 by 1000.
    e.scale = longerSide > 0 ? longerSide / longer : kPngDefaultPixelsPerInch / 72.0;
    if (longer * e.scale > kPngMaxSide) {
        e.scale = kPngMaxSide / longer;
    }
    e.width = std::clamp(int32_t(std::lround(widthPoints * e.scale)), 1, kPngMaxSide);
    e.height = std::clamp(int32_t(std::lround(heightPoints * e.scale)), 1, kPngMaxSide);
    return e;
}

bool WritePngPage(std::ostream &out,
                  const PdfFontFiles &fonts,
                  PdfPaper paper,
                  const PdfPage &page,
                  int32_t longerSide,
                  std::string &error)
{
    error.clear();
    PageDrawing drawing;
    if (!drawing.Load(fonts, error)) {
        return false;
    }
    paper.columns = std::clamp(paper.columns, 1, kMaxPaperCells);
    paper.lines = std::clamp(paper.lines, 1, kMaxPaperCells);
    // Lines running past the paper widen the picture instead of being cut off.
    const int32_t columns = std::max(paper.columns, drawing.Gather(page, paper.lines));
    const PngExtent extent =
        PngExtentOf(columns * kPointsPerColumn, paper.lines * kPointsPerLine, longerSide);

    cairo_surface_t *surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, extent.width, extent.height);
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, extent.scale, extent.scale);
    drawing.Draw(cr);
    // Cairo keeps the first error in the context, a failed surface included, so one check before
    // the context is destroyed covers all the drawing.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        status = cairo_surface_write_to_png_stream(surface, &WriteToOstream, &out);
    }
    cairo_surface_destroy(surface);
    if (status == CAIRO_STATUS_WRITE_ERROR || !out) {
        error = "cannot write the PNG picture";
    } else if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot make the PNG picture: ") + cairo_status_to_string(status);
    }
    return error.empty();
}

} // namespace pfs::render::pdf
