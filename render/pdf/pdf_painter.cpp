/*
 * Streams a PDF through cairo: the constructor loads the faces and opens a surface over the output
 * stream, each page is gathered, sized, drawn and shown, and Finish() closes the document. The
 * error string is also the state: once it is set, painting and setting the information do nothing
 * and Finish() returns false. Failures inside cairo while pages are drawn stay in its context and
 * are read only in Finish(). The stream is held by reference, so it must outlive the painter.
 */
#include "pdf_painter.h"

#include "pdf_date.h"
#include "text/utf8.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo.h>

namespace pfs::render::pdf {

struct PdfPainter::State {
    std::ostream &out;
    PdfPaper paper;
    std::string error;
    PageDrawing drawing;
    cairo_surface_t *surface = nullptr;
    cairo_t *cr = nullptr;
    bool finished = false;
    bool result = false;
    int64_t pages = 0;
    // The width of the surface's page size, in columns.
    int32_t sizeColumns = 0;

    explicit State(std::ostream &o) : out(o) {}
    ~State()
    {
        // The context goes first, as it holds a reference to the surface. Finish() leaves cr null,
        // so it is not destroyed twice. Without a Finish(), dropping the surface finishes it,
        // which can still write to the stream.
        if (cr != nullptr) {
            cairo_destroy(cr);
        }
        if (surface != nullptr) {
            cairo_surface_destroy(surface);
        }
    }
};

PdfPainter::PdfPainter(std::ostream &out, const PdfFontFiles &fonts, PdfPaper paper)
    : state_(std::make_unique<State>(out))
{
    State &s = *state_;
    // Zero or negative sizes become one cell.
    s.paper.columns = std::clamp(paper.columns, 1, kMaxPaperCells);
    s.paper.lines = std::clamp(paper.lines, 1, kMaxPaperCells);
    // Surface and context stay null from here on, so every method that uses them must test Ok()
    // first.
    if (!s.drawing.Load(fonts, s.error)) {
        return;
    }
    // The default paper of 85 by 66 cells gives 612 by 792 points.
    s.surface = cairo_pdf_surface_create_for_stream(
        &WriteToOstream, &out, s.paper.columns * kPointsPerColumn, s.paper.lines * kPointsPerLine);
    s.sizeColumns = s.paper.columns;
    s.cr = cairo_create(s.surface);
    // cairo_create never returns null: for a failed surface it gives a context carrying that
    // error, so this one check covers both calls.
    if (cairo_status(s.cr) != CAIRO_STATUS_SUCCESS) {
        s.error = std::string("cannot make the PDF document: ") +
                  cairo_status_to_string(cairo_status(s.cr));
    }
}

PdfPainter::~PdfPainter() = default;

bool PdfPainter::Ok() const
{
    return state_->error.empty();
}

const std::string &PdfPainter::Error() const
{
    return state_->error;
}

int64_t PdfPainter::Pages() const
{
    return state_->pages;
}

int64_t PdfPainter::Clipped() const
{
    return state_->drawing.Clipped();
}

int64_t PdfPainter::Missing() const
{
    return state_->drawing.Missing();
}

void PdfPainter::SetInfo(const PdfInfo &info)
{
    State &s = *state_;
    if (!Ok() || s.finished) {
        return;
    }
    // Cairo refuses a string that is not UTF-8, and with it the document.
    auto set = [&](cairo_pdf_metadata_t key, const std::string &value) {
        std::string utf8;
        text::ForEachCodePoint(value, [&](char32_t c) {
            // A NUL is dropped because c_str() would end the text there; a noncharacter such as
            // U+FFFF becomes the replacement character.
            if (c != 0) {
                text::AppendUtf8(utf8, CairoTakes(c) ? c : text::kReplacementChar);
            }
        });
        if (!utf8.empty()) {
            cairo_pdf_surface_set_metadata(s.surface, key, utf8.c_str());
        }
    };
    set(CAIRO_PDF_METADATA_TITLE, info.title);
    set(CAIRO_PDF_METADATA_AUTHOR, info.author);
    set(CAIRO_PDF_METADATA_SUBJECT, info.subject);
    set(CAIRO_PDF_METADATA_KEYWORDS, info.keywords);
    set(CAIRO_PDF_METADATA_CREATOR, info.creator);
    if (info.date) {
        const std::string date = PdfDate(*info.date);
        set(CAIRO_PDF_METADATA_CREATE_DATE, date);
        set(CAIRO_PDF_METADATA_MOD_DATE, date);
    }
}

void PdfPainter::Paint(const PdfPage &page)
{
    State &s = *state_;
    if (!Ok() || s.finished) {
        return;
    }
    const int32_t reached = s.drawing.Gather(page, s.paper.lines);
    // A line that passes the paper's right edge (a word longer than the
    // line, tabs expanded past it) widens its page, so that nothing is cut.
    const int32_t columns = std::max(s.paper.columns, reached);
    // Cairo takes a new size only before anything is drawn on the page, hence gathering first. The
    // last size is remembered so that a wide page does not widen the next: a reach of 100 columns
    // sets 720 points, and a following page reaching 80 goes back to 612.
    if (columns != s.sizeColumns) {
        cairo_pdf_surface_set_size(s.surface, columns * kPointsPerColumn,
                                   s.paper.lines * kPointsPerLine);
        s.sizeColumns = columns;
    }
    s.drawing.Draw(s.cr);
    cairo_show_page(s.cr);
    ++s.pages;
}

bool PdfPainter::Finish()
{
    State &s = *state_;
    if (s.finished) {
        return s.result;
    }
    s.finished = true;
    if (!Ok()) {
        return false;
    }
    // Read before the context is destroyed, since a drawing error is kept there.
    const cairo_status_t drawn = cairo_status(s.cr);
    cairo_destroy(s.cr);
    s.cr = nullptr;
    // Finishing writes what remains of the document, so the surface's status is complete only
    // afterwards.
    cairo_surface_finish(s.surface);
    const cairo_status_t written = cairo_surface_status(s.surface);
    // A drawing error comes first and takes precedence over what the surface reports.
    const cairo_status_t status = drawn != CAIRO_STATUS_SUCCESS ? drawn : written;
    if (status == CAIRO_STATUS_WRITE_ERROR || !s.out) {
        s.error = "cannot write the PDF document";
    } else if (status != CAIRO_STATUS_SUCCESS) {
        s.error = std::string("cannot make the PDF document: ") + cairo_status_to_string(status);
    }
    s.result = s.error.empty();
    return s.result;
}

} // namespace pfs::render::pdf
