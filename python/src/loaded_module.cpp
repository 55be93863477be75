#include "python/src/loaded_module.h"

#include "python/src/errors.h"
#include "python/src/text.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace pfs::python {

namespace {

// Never unloaded: documents of other threads may still be reading when the
// interpreter finalises, and the module is small.
host::Module *g_module = nullptr;

} // namespace

const host::Module &LoadedModule()
{
    // The GIL serialises the first loads: no two threads get here at once.
    if (g_module != nullptr) {
        return *g_module;
    }
    py::object found = py::module_::import("pfsfilter._lookup").attr("find_module")();
    std::string path = FsEncode(found);
    auto *module = new host::Module;
    host::Result loaded = module->LoadFile(path);
    if (!loaded) {
        delete module;
        Raise(ErrorKind::ModuleError, "pfsfilter: " + loaded.Message());
    }
    g_module = module;
    return *g_module;
}

std::string LoadedModulePath()
{
    return g_module != nullptr ? g_module->Path().string() : std::string();
}

} // namespace pfs::python
