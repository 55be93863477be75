// The PDF output (-t pdf): the pages of the page rule (render/page/), line
// for line as the laid-out text has them, painted by PdfPainter. The page
// builder hands each page on as the next begins, so a long document costs
// the memory of one page (and of cairo's font subsets).
#ifndef PFS_RENDER_PDF_PDF_RENDERER_H
#define PFS_RENDER_PDF_PDF_RENDERER_H

#include "page/page_builder.h"
#include "pdf_document_info.h"
#include "pdf_painter.h"
#include "render/renderer.h"

#include <memory>
#include <optional>
#include <string>

namespace pfs::render::pdf {

// The paper and each line of a page as the painter takes them: the page's
// lines at their rows and runs at their columns from the paper's corner.
PdfPaper PaperOf(const page::PageGeometry &geometry);
PdfPage PdfPageOf(const page::Page &page, const page::PageGeometry &geometry);

class PdfPageWriter final : public page::PageBuilder {
  public:
    PdfPageWriter(Output &out, const RenderOptions &options);

    // After the document's end: whether the PDF was made and written, and
    // why not.
    bool Written() const { return written_; }
    const std::string &Error() const { return error_; }

  protected:
    void OnBegin(const host::DocumentInfo &info, const page::PageGeometry &geometry) override;
    void OnPage(const page::Page &page) override;
    void OnEnd(bool damaged) override;

  private:
    void Open(const page::PageGeometry &geometry);

    Output &out_;
    SourceFacts facts_;
    bool titleFound_ = false;
    std::optional<PdfFontFiles> fonts_;
    std::unique_ptr<PdfPainter> painter_;
    bool written_ = false;
    std::string error_;
};

std::unique_ptr<Renderer> MakePdfRenderer(Output &out, const RenderOptions &options);

} // namespace pfs::render::pdf

#endif
