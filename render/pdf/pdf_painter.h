// Draws printed pages into a PDF document through cairo's PDF surface, with
// the monospaced face loaded by FreeType, embedded and subset by cairo. Each
// glyph is placed at its own column (7.2 points) on its line (12 points), at
// 12 points (page_drawing.h): no face's advance is exactly a tenth of an
// inch at that size, so glyphs are never left to advance by themselves. The
// text of every glyph is recorded with it, so that the PDF's text is the
// characters.
//
// The look of the styles: bold from the bold face; underline a solid line
// at the face's underline position; command text in mid grey; the three
// unnamed attributes as marks of their own: flag 0x04 a dotted line below
// the underline's place, flag 0x08 a thin line above the characters,
// flag 0x10 a light grey shading behind them.
#ifndef PFS_RENDER_PDF_PDF_PAINTER_H
#define PFS_RENDER_PDF_PDF_PAINTER_H

#include "page_drawing.h"
#include "pdf_fonts.h"
#include "pdf_pages.h"

#include <memory>
#include <ostream>
#include <string>

namespace pfs::render::pdf {

class PdfPainter {
  public:
    // Writes the document to out as it goes. When the faces cannot be
    // loaded, Ok() is false and Error() says why; nothing is written then.
    PdfPainter(std::ostream &out, const PdfFontFiles &fonts, PdfPaper paper);
    ~PdfPainter();
    PdfPainter(const PdfPainter &) = delete;
    PdfPainter &operator=(const PdfPainter &) = delete;

    bool Ok() const;
    const std::string &Error() const;

    // Any time before Finish(); the last call counts.
    void SetInfo(const PdfInfo &info);
    // One page more. A page whose lines pass the paper's right edge is made
    // as wide as they are (up to 2000 columns, PDF's largest page);
    // characters left of the paper, above or below it, or past that are
    // not drawn (see Clipped()).
    void Paint(const PdfPage &page);
    // Completes the document. False when it could not be made or written
    // (Error() says which); a second call returns the first's answer.
    bool Finish();

    // Pages painted so far, characters left out for lying off the paper,
    // characters drawn as the face's "missing" glyph for want of their own.
    int64_t Pages() const;
    int64_t Clipped() const;
    int64_t Missing() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace pfs::render::pdf

#endif
