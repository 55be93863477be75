// The one routine a renderer module exports; the build names the table it
// gives (PFS_MODULE_TABLE, OdfRenderers or PdfRenderers).
#include "render/modules/module_tables.h"

extern "C" __attribute__((visibility("default"))) const pfs::render::modules::RendererModuleTable *
PfsRendererModule()
{
    return &pfs::render::modules::PFS_MODULE_TABLE();
}
