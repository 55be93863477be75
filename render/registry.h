// The renderers by name, for the converter's -t: each entry says how to make
// one. A new renderer is one more entry in registry.cpp; the converter lists
// and looks up names here and needs no change.
#ifndef PFS_RENDER_REGISTRY_H
#define PFS_RENDER_REGISTRY_H

#include "render/renderer.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pfs::render {

using RendererFactory = std::unique_ptr<Renderer> (*)(Output &out, const RenderOptions &options);

struct RendererEntry {
    std::string_view name;      // "text", the value of -t
    std::string_view summary;   // one line for --help
    std::string_view extension; // of an output file, ".txt"
    // The renderer writes a whole file at Output::FilePath() (a package)
    // instead of writing to the stream.
    bool writesFile = false;
    RendererFactory make = nullptr;
};

std::span<const RendererEntry> Renderers();
// Null when no renderer has that name.
const RendererEntry *FindRenderer(std::string_view name);
std::vector<std::string> RendererNames();

} // namespace pfs::render

#endif
