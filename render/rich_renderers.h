// The HTML, RTF and JSON renderers behind the converter's Renderer
// interface, for the table of output types.
#ifndef PFS_RENDER_RICH_RENDERERS_H
#define PFS_RENDER_RICH_RENDERERS_H

#include "render/renderer.h"

#include <memory>

namespace pfs::render {

std::unique_ptr<Renderer> MakeHtmlRenderer(Output &out, const RenderOptions &options);
std::unique_ptr<Renderer> MakeRtfRenderer(Output &out, const RenderOptions &options);
std::unique_ptr<Renderer> MakeJsonRenderer(Output &out, const RenderOptions &options);

} // namespace pfs::render

#endif
