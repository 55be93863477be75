#include "render/output_types.h"

#include "render/modules/module_tables.h"
#include "render/rich_renderers.h"
#include "render/text_renderer.h"
#include "render/trace_renderer.h"

#include <array>

namespace pfs::render {

namespace {

#if PFS_HAVE_ODF || PFS_HAVE_PDF
std::unique_ptr<Renderer> FromModule(const modules::ModuleName &module,
                                     std::string_view type,
                                     Output &out,
                                     const RenderOptions &options)
{
    std::string problem;
    const modules::RendererFactory make = modules::FactoryOf(module, type, problem);
    return make != nullptr ? make(out, options) : nullptr;
}

#    if PFS_HAVE_ODF
std::unique_ptr<Renderer> MakeOdt(Output &out, const RenderOptions &options)
{
    return FromModule(modules::kOdfModule, "odt", out, options);
}

std::unique_ptr<Renderer> MakeFodt(Output &out, const RenderOptions &options)
{
    return FromModule(modules::kOdfModule, "fodt", out, options);
}
#    endif

#    if PFS_HAVE_PDF
std::unique_ptr<Renderer> MakePdf(Output &out, const RenderOptions &options)
{
    return FromModule(modules::kPdfModule, "pdf", out, options);
}

std::unique_ptr<Renderer> MakePng(Output &out, const RenderOptions &options)
{
    return FromModule(modules::kPdfModule, "png", out, options);
}
#    endif
#endif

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
    // 64 MiB document for odt and fodt; each tab about 510 bytes more
    // (4 Jan 2027, one paragraph of x<tab>: an element pair that libodfgen
    // keeps until the end, in the span its neighbours share). The estimate
    // stays a little above both.
    OutputType{"odt", "OpenDocument text, through librevenge and libodfgen", ".odt", true, &MakeOdt,
               28, 540, &modules::kOdfModule},
    OutputType{"fodt", "flat OpenDocument text, one XML document", ".fodt", false, &MakeFodt, 24,
               540, &modules::kOdfModule},
#endif
#if PFS_HAVE_PDF
    OutputType{"pdf", "PDF, the printed pages line for line, through cairo", ".pdf", true, &MakePdf,
               0, 0, &modules::kPdfModule},
    // The PDF's painter on cairo's image surface, in the PDF's module.
    OutputType{"png", "one page as a PNG picture (--page, --size), painted as the PDF", ".png",
               true, &MakePng, 0, 0, &modules::kPdfModule},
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

std::string Unavailable(const OutputType &type)
{
#if PFS_HAVE_ODF || PFS_HAVE_PDF
    std::string problem;
    if (type.module != nullptr && modules::FactoryOf(*type.module, type.name, problem) == nullptr) {
        return problem;
    }
#else
    (void)type; // every type of this build is built in
#endif
    return {};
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
