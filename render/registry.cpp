/*
 * Holds the fixed table of output formats and answers questions about it. Each entry pairs a name
 * and its descriptions with a factory function, and the three functions below all read this one
 * table, in its order. The OpenDocument entries are there only when PFS_HAVE_ODF is set.
 */
#include "render/registry.h"

#include "render/rich_registry.h"
#include "render/text_renderer.h"
#include "render/trace_renderer.h"
#if PFS_HAVE_ODF
#    include "render/odf/odf_entry.h"
#endif

#include <array>

namespace pfs::render {

namespace {

// The first entry is the converter's default.
const std::array kRenderers = {
    RendererEntry{"text", "plain text, UTF-8, one line per paragraph", ".txt", false,
                  &MakeTextRenderer},
    RendererEntry{"trace", "every callback of the filter, one line each", ".trace", false,
                  &MakeTraceRenderer},
    RendererEntry{"html", "a standalone HTML5 page, laid out as the document", ".html", false,
                  &MakeHtmlRenderer},
    RendererEntry{"rtf", "RTF, for word processors", ".rtf", false, &MakeRtfRenderer},
    RendererEntry{"json", "the document's structure as JSON (docs/json-schema.md)", ".json",
                  false, &MakeJsonRenderer},
#if PFS_HAVE_ODF
    // The whole package goes to the stream when the document is finished.
    RendererEntry{"odt", "OpenDocument text, through librevenge and libodfgen", ".odt", false,
                  &MakeOdtRenderer},
    RendererEntry{"fodt", "flat OpenDocument text, one XML document", ".fodt", false,
                  &MakeFodtRenderer},
#endif
};

} // namespace

std::span<const RendererEntry> Renderers()
{
    // A view of the static table, not a copy, so the caller has nothing to free.
    return kRenderers;
}

const RendererEntry *FindRenderer(std::string_view name)
{
    for (const RendererEntry &e : kRenderers) {
        // The match is exact, including case, and the first entry wins, so names must stay unique.
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

std::vector<std::string> RendererNames()
{
    // Copies in table order, so the default comes first.
    std::vector<std::string> names;
    for (const RendererEntry &e : kRenderers) {
        names.emplace_back(e.name);
    }
    return names;
}

} // namespace pfs::render
