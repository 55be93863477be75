// The PNG output (-t png): one page of the page rule (render/page/) as a
// picture, painted as the PDF output paints it; the first page unless
// RenderOptions::page names another, its longer side
// RenderOptions::pictureSize pixels. Only the page asked for is kept, so a
// long document costs the memory of one page.
#ifndef PFS_RENDER_PDF_PNG_RENDERER_H
#define PFS_RENDER_PDF_PNG_RENDERER_H

#include "page/page_builder.h"
#include "pdf_pages.h"
#include "render/renderer.h"

#include <memory>
#include <optional>
#include <string>

namespace pfs::render::pdf {

class PngPageWriter final : public page::PageBuilder {
  public:
    PngPageWriter(Output &out, const RenderOptions &options);

    // After the document's end: whether the picture was made and written,
    // and why not (a page past the document's last among them).
    bool Written() const { return written_; }
    const std::string &Error() const { return error_; }

  protected:
    void OnBegin(const host::DocumentInfo &info, const page::PageGeometry &geometry) override;
    void OnPage(const page::Page &page) override;
    void OnEnd(bool damaged) override;

  private:
    Output &out_;
    int64_t wanted_;
    int32_t size_;
    int64_t pages_ = 0;
    std::optional<PdfPage> page_;
    bool written_ = false;
    std::string error_;
};

std::unique_ptr<Renderer> MakePngRenderer(Output &out, const RenderOptions &options);

} // namespace pfs::render::pdf

#endif
