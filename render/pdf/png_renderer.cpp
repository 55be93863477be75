/*
 * Counts the pages as the page builder delivers them, keeps a copy of the wanted one and paints it
 * only when the document has ended. Nothing reaches the output before then, so a missing page or
 * font leaves just the error text.
 */
#include "png_renderer.h"

#include "painted_renderer.h"
#include "pdf_renderer.h"
#include "png_painter.h"

#include <algorithm>

namespace pfs::render::pdf {

// A page below 1 becomes 1, and a missing size becomes 0, which selects the default scale.
PngPageWriter::PngPageWriter(Output &out, const RenderOptions &options)
    : page::PageBuilder(page::PageOptions{options.headerFooter, options.dropCommands}), out_(out),
      wanted_(std::max<int64_t>(1, options.page)),
      size_(int32_t(std::clamp<int64_t>(options.pictureSize.value_or(0), 0, kMaxPictureSide)))
{
}

void PngPageWriter::OnBegin(const host::DocumentInfo & /*info*/,
                            const page::PageGeometry & /*geometry*/)
{
}

void PngPageWriter::OnPage(const page::Page &page)
{
    // Counting goes on past the wanted page.
    if (++pages_ == wanted_) {
        page_ = PdfPageOf(page, Geometry());
    }
}

void PngPageWriter::OnEnd(bool /*damaged*/)
{
    if (!page_) {
        // An empty document has one blank page, as in the PDF.
        if (pages_ > 0 || wanted_ > 1) {
            // Page 3 of an empty document is reported against "1 page", matching the blank page it
            // counts as having.
            error_ = "there is no page " + std::to_string(wanted_) + ": the document has " +
                     std::to_string(std::max<int64_t>(pages_, 1)) +
                     (pages_ > 1 ? " pages" : " page");
            return;
        }
        page_.emplace();
    }
    std::optional<PdfFontFiles> fonts = FindPdfFonts(error_);
    if (!fonts) {
        return;
    }
    written_ = WritePngPage(out_.Stream(), *fonts, PaperOf(Geometry()), *page_, size_, error_);
}

std::unique_ptr<Renderer> MakePngRenderer(Output &out, const RenderOptions &options)
{
    return std::make_unique<PaintedRenderer<PngPageWriter>>(out, options);
}

} // namespace pfs::render::pdf
