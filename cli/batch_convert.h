// One file of a batch through the filter: identified by its content (not
// its name: First Choice documents are often called .doc), read in a
// filter instance of its own, rendered into the stream it is given.
#ifndef PFS_CLI_BATCH_CONVERT_H
#define PFS_CLI_BATCH_CONVERT_H

#include "cli/batch_run.h"
#include "host/module.h"
#include "render/registry.h"

namespace pfs::cli {

// A ConvertFn for RunBatch over the loaded module and the chosen renderer.
ConvertFn BatchConverter(const host::Module &module,
                         const render::RendererEntry &renderer,
                         const render::RenderOptions &options);

} // namespace pfs::cli

#endif
