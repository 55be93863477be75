#include "render/modules/module_tables.h"
#include "render/pdf/pdf_renderer.h"

#include <array>

namespace pfs::render::modules {

const RendererModuleTable &PdfRenderers()
{
    static constexpr std::array kEntries = {RendererModuleEntry{"pdf", &pdf::MakePdfRenderer}};
    static constexpr RendererModuleTable kTable{PFS_VERSION, LayoutStamp(), kEntries};
    return kTable;
}

} // namespace pfs::render::modules
