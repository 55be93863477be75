// A Renderer of painted pages (PDF, PNG): the paged renderer's events go to
// a page writer, which says after the document's end whether its output was
// made and written (Written()) and why not (Error()).
#ifndef PFS_RENDER_PDF_PAINTED_RENDERER_H
#define PFS_RENDER_PDF_PAINTED_RENDERER_H

#include "page/paged_renderer.h"
#include "render/renderer.h"

#include <string>

namespace pfs::render::pdf {

template <typename Writer> class PaintedRenderer final : public Renderer {
  public:
    PaintedRenderer(Output &out, const RenderOptions &options)
        : out_(out), paged_(out, options, out, options), writer_(paged_.Pages())
    {
    }
    host::CallbackSink &Callbacks() override { return paged_.Callbacks(); }
    bool Finish() override { return paged_.Finish() && writer_.Written(); }
    // A stream that failed needs no other word than the caller's.
    std::string Problem() const override { return out_.Stream() ? writer_.Error() : std::string(); }

  private:
    Output &out_;
    page::PagedRenderer<Writer> paged_;
    const Writer &writer_;
};

} // namespace pfs::render::pdf

#endif
