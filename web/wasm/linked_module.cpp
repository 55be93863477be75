// The WebAssembly build links the filter into the program and attaches it
// (Module::Attach); there is no library to close, and no dlopen.
#include "host/module.h"

namespace pfs::host {

void Module::CloseLibrary() {}

} // namespace pfs::host
