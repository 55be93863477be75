// The output type of read(): the text renderer and the document model in
// one pass (document_model.h). The core makes a renderer from a plain
// factory function, so the model the renderer fills is handed to it through
// a thread-local slot, set for the length of one conversion on this thread.
#ifndef PFS_PYTHON_MODEL_OUTPUT_TYPE_H
#define PFS_PYTHON_MODEL_OUTPUT_TYPE_H

#include "python/src/document_model.h"
#include "render/output_types.h"

namespace pfs::python {

const render::OutputType &ModelOutputType();

// While it lives, renderers of ModelOutputType() made on this thread fill
// model.
class ModelSlot {
  public:
    explicit ModelSlot(DocumentModel &model);
    ~ModelSlot();
    ModelSlot(const ModelSlot &) = delete;
    ModelSlot &operator=(const ModelSlot &) = delete;
};

} // namespace pfs::python

#endif
