// The OpenDocument renderers as the table of output types makes them: the
// host's event collector in front of an OdfRenderer. Both write the whole
// document to the output's stream when they finish: "odt" the zip package,
// "fodt" the flat XML.
#ifndef PFS_RENDER_ODF_ODF_ENTRY_H
#define PFS_RENDER_ODF_ODF_ENTRY_H

#include "render/renderer.h"

#include <memory>

namespace pfs::render {

std::unique_ptr<Renderer> MakeOdtRenderer(Output &out, const RenderOptions &options);
std::unique_ptr<Renderer> MakeFodtRenderer(Output &out, const RenderOptions &options);

} // namespace pfs::render

#endif
