#include "render/registry.h"

#include "render/text_renderer.h"
#include "render/trace_renderer.h"

#include <array>

namespace pfs::render {

namespace {

// The first entry is the converter's default.
const std::array kRenderers = {
    RendererEntry{"text", "plain text, UTF-8, one line per paragraph", ".txt", false,
                  &MakeTextRenderer},
    RendererEntry{"trace", "every callback of the filter, one line each", ".trace", false,
                  &MakeTraceRenderer},
};

} // namespace

std::span<const RendererEntry> Renderers()
{
    return kRenderers;
}

const RendererEntry *FindRenderer(std::string_view name)
{
    for (const RendererEntry &e : kRenderers) {
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

std::vector<std::string> RendererNames()
{
    std::vector<std::string> names;
    for (const RendererEntry &e : kRenderers) {
        names.emplace_back(e.name);
    }
    return names;
}

} // namespace pfs::render
