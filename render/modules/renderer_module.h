// A renderer module: a shared library in the module folder that makes some
// output types (the ODT and PDF renderers, with the libraries they need),
// loaded only when one of its types is asked for, so that a conversion to
// text maps none of them. It exports one routine, PfsRendererModule, which
// gives its table.
#ifndef PFS_RENDER_MODULES_RENDERER_MODULE_H
#define PFS_RENDER_MODULES_RENDERER_MODULE_H

#include "render/renderer.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace pfs::render::modules {

using RendererFactory = std::unique_ptr<Renderer> (*)(Output &out, const RenderOptions &options);

struct RendererModuleEntry {
    std::string_view type; // the output type's name, "pdf"
    RendererFactory make = nullptr;
};

// The module and the program share C++ types (Renderer, Output,
// RenderOptions): a module is taken only from a build of the same version
// with the same layout of them.
struct RendererModuleTable {
    std::string_view version;
    uint32_t layout = 0;
    std::span<const RendererModuleEntry> entries;
};

inline constexpr uint32_t LayoutStamp()
{
    return uint32_t(sizeof(RenderOptions) << 16) ^ uint32_t(sizeof(Output) << 8) ^
           uint32_t(sizeof(RendererModuleTable));
}

inline constexpr const char *kRendererModuleRoutine = "PfsRendererModule";
using RendererModuleRoutine = const RendererModuleTable *(*)();

} // namespace pfs::render::modules

#endif
