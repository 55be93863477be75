/*
 * Defines an output type whose renderer fills the model that a ModelSlot has set for the current
 * thread.
 */
#include "python/src/model_output_type.h"

namespace pfs::python {

namespace {

thread_local DocumentModel *t_model = nullptr;

std::unique_ptr<render::Renderer> MakeModelRenderer(render::Output &out,
                                                    const render::RenderOptions &options)
{
    // A ModelSlot must be alive on this thread here.
    return std::make_unique<ModelRenderer>(out, options, *t_model);
}

const render::OutputType kModelType{"python-read", "text and the document model", ".txt", false,
                                    &MakeModelRenderer};

} // namespace

const render::OutputType &ModelOutputType()
{
    return kModelType;
}

ModelSlot::ModelSlot(DocumentModel &model)
{
    t_model = &model;
}

ModelSlot::~ModelSlot()
{
    // Slots do not nest: an inner one would leave null behind.
    t_model = nullptr;
}

} // namespace pfs::python
