/*
 * Gives the table for the pdf and png output types, which share one module.
 */
#include "render/modules/module_tables.h"
#include "render/pdf/pdf_renderer.h"
#include "render/pdf/png_renderer.h"

#include <array>

namespace pfs::render::modules {

const RendererModuleTable &PdfRenderers()
{
    static constexpr std::array kEntries = {RendererModuleEntry{"pdf", &pdf::MakePdfRenderer},
                                            RendererModuleEntry{"png", &pdf::MakePngRenderer}};
    // Version and layout are fixed when this is compiled, which lets the loader tell another
    // build.
    static constexpr RendererModuleTable kTable{PFS_VERSION, LayoutStamp(), kEntries};
    return kTable;
}

} // namespace pfs::render::modules
