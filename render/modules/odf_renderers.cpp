/*
 * Gives the table that pairs the odt and fodt output types with their factories.
 */
#include "render/modules/module_tables.h"
#include "render/odf/odf_entry.h"

#include <array>

namespace pfs::render::modules {

const RendererModuleTable &OdfRenderers()
{
    static constexpr std::array kEntries = {RendererModuleEntry{"odt", &MakeOdtRenderer},
                                            RendererModuleEntry{"fodt", &MakeFodtRenderer}};
    // The table's span points into kEntries, so both are static.
    static constexpr RendererModuleTable kTable{PFS_VERSION, LayoutStamp(), kEntries};
    return kTable;
}

} // namespace pfs::render::modules
