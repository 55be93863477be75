// The filter module of the process: loaded once, on first use, from the path
// that the package's lookup gives (pfsfilter/_lookup.py: PFSFILTER_MODULE,
// then the package's own copy, then the installed module). Every read of
// every thread shares it; each document has an instance of its own.
#ifndef PFS_PYTHON_LOADED_MODULE_H
#define PFS_PYTHON_LOADED_MODULE_H

#include "host/module.h"

#include <string>

namespace pfs::python {

// The loaded module, loading it first when needed; raises ModuleError when
// it cannot be found or is refused. The GIL must be held.
const host::Module &LoadedModule();

// The path of the loaded module, or empty when none is loaded yet.
std::string LoadedModulePath();

} // namespace pfs::python

#endif
