/*
 * Drives one document from the input through the filter's callbacks into a renderer, then sums up
 * the host's result and the renderer's as one outcome word with a reason.
 */
#include "web_convert.h"

#include "host/document.h"
#include "render/output.h"

namespace pfs::web {

WebResult ConvertDocument(const host::Module &module,
                          host::Stream &input,
                          std::ostream &out,
                          const render::RendererEntry &entry,
                          const render::RenderOptions &options,
                          const std::function<bool()> &stop)
{
    render::Output output(out);
    std::unique_ptr<render::Renderer> renderer = entry.make(output, options);
    host::Document doc(module);
    doc.SetCancelCheck(stop);
    host::Result result = doc.Open(input, renderer->Callbacks());
    if (result) {
        result = doc.ReadToEnd();
    }
    WebResult web;
    // Taken before the result is judged, so a failed or interrupted conversion can still name its
    // format.
    if (doc.DocumentFormat().id != 0) {
        web.format = doc.DocumentFormat();
    }
    // Leaves before Finish, so the renderer does not complete an output for such input.
    if (result.status == host::Status::NotPfsDocument) {
        return {"not-pfs", result.Message(), {}, {}};
    }
    bool written = renderer->Finish();
    doc.Close();
    // The order ranks the causes: a host error hides a write error, and a write error hides data
    // that ended early.
    if (!result) {
        web.outcome = result.status == host::Status::Cancelled ? "interrupted" : "failed";
        web.reason = result.Message();
    } else if (!written) {
        web.outcome = "failed";
        web.reason = "cannot write the output";
    } else if (result.status == host::Status::DataEnded) {
        web.outcome = "damaged";
        web.reason = "the data ends before the end of the document";
    } else {
        web.outcome = "converted";
    }
    return web;
}

} // namespace pfs::web
