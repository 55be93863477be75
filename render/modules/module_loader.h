// Finds, loads and keeps the renderer modules (renderer_module.h): in the
// folder of $PFSFILTER_MODULE when it is set, then in the module folders
// beside the program (host::ModuleFolders), the way the filter module is
// found. Each module is loaded once, on the first use of one of its types,
// and stays loaded for the rest of the process.
#ifndef PFS_RENDER_MODULES_MODULE_LOADER_H
#define PFS_RENDER_MODULES_MODULE_LOADER_H

#include "render/modules/renderer_module.h"

#include <string>
#include <string_view>

namespace pfs::render::modules {

// One optional module: its file name and what needs it, for the message
// when it is missing ("PDF output needs libpfsrender-pdf.so, ...").
struct ModuleName {
    std::string_view file;
    std::string_view needs;
};

// The factory of the output type `type` in the module, loading the module
// first when needed. Null when the module is missing, cannot be loaded, is
// of another build or lacks the type; problem then says so in one line.
RendererFactory FactoryOf(const ModuleName &module, std::string_view type, std::string &problem);

// For a program that links a module's renderers in (the Python extension):
// its table stands for the module's file, which is then never looked for.
void LinkModule(std::string_view file, const RendererModuleTable &table);

} // namespace pfs::render::modules

#endif
