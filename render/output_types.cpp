#include "render/output_types.h"

#include "render/rich_renderers.h"
#include "render/text_renderer.h"
#include "render/trace_renderer.h"
#if PFS_HAVE_ODF
#    include "render/odf/odf_entry.h"
#endif
#if PFS_HAVE_PDF
#    include "render/pdf/pdf_renderer.h"
#    include "render/pdf/png_renderer.h"
#endif

#include <array>

namespace pfs::render {

namespace {

// The first entry is the converter's default.
const std::array kRenderers = {
    OutputType{"text", "plain text, UTF-8, one line per paragraph", ".txt", false,
               &MakeTextRenderer},
    OutputType{"trace", "every callback of the filter, one line each", ".trace", false,
               &MakeTraceRenderer},
    OutputType{"html", "a standalone HTML5 page, laid out as the document", ".html", false,
               &MakeHtmlRenderer},
    OutputType{"rtf", "RTF, for word processors", ".rtf", false, &MakeRtfRenderer},
    OutputType{"json", "the document's structure as JSON (docs/json-schema.md)", ".json", false,
               &MakeJsonRenderer},
#if PFS_HAVE_ODF
    // The whole package goes to the stream when the document is finished.
    // Peak memory measured (bench/, 25 Dec 2026): 22 and 18 times a
    // 64 MiB document for odt and fodt, about 400 bytes more for each tab
    // (an element pair that libodfgen keeps until the end); the estimate
    // stays a little above both.
    OutputType{"odt", "OpenDocument text, through librevenge and libodfgen", ".odt", true,
               &MakeOdtRenderer, 28, 440},
    OutputType{"fodt", "flat OpenDocument text, one XML document", ".fodt", false,
               &MakeFodtRenderer, 24, 420},
#endif
#if PFS_HAVE_PDF
    OutputType{"pdf", "PDF, the printed pages line for line, through cairo", ".pdf", true,
               &pdf::MakePdfRenderer},
    OutputType{"png", "one page as a PNG picture (--page, --size), painted as the PDF", ".png",
               true, &pdf::MakePngRenderer},
#endif
};

} // namespace

std::span<const OutputType> OutputTypes()
{
    return kRenderers;
}

const OutputType *FindOutputType(std::string_view name)
{
    for (const OutputType &e : kRenderers) {
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

std::vector<std::string> OutputTypeNames()
{
    std::vector<std::string> names;
    for (const OutputType &e : kRenderers) {
        names.emplace_back(e.name);
    }
    return names;
}

} // namespace pfs::render
