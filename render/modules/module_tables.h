// The two renderer modules of this tree: their files, and the tables they
// export (module_entry.cpp), which a program that links their renderers in
// can hand to LinkModule instead.
#ifndef PFS_RENDER_MODULES_MODULE_TABLES_H
#define PFS_RENDER_MODULES_MODULE_TABLES_H

#include "render/modules/module_loader.h"

namespace pfs::render::modules {

// odt and fodt, with librevenge, libodfgen and libzip.
inline constexpr ModuleName kOdfModule{"libpfsrender-odf.so", "OpenDocument output"};
// pdf, with cairo, FreeType and fontconfig.
inline constexpr ModuleName kPdfModule{"libpfsrender-pdf.so", "PDF output"};

const RendererModuleTable &OdfRenderers();
const RendererModuleTable &PdfRenderers();

} // namespace pfs::render::modules

#endif
