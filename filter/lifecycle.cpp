// The instance's life: creation, the file handle, save and restore.
#include "callbacks.h"
#include "export.h"
#include "filter_proc.h"
#include "input/input_buffer.h"

#include <cstdlib>
#include <cstring>

VW_EXPORT FilterProc *VwAllocProc(void)
{
    auto *proc = static_cast<FilterProc *>(std::malloc(sizeof(FilterProc)));
    if (proc == nullptr) {
        return nullptr;
    }
    std::memset(proc, 0, sizeof *proc);
    proc->self = proc;
    return proc;
}

VW_EXPORT void VwFreeProc(FilterProc *proc)
{
    if (proc != nullptr && proc->self != nullptr) {
        std::free(proc->self);
    }
}

VW_EXPORT void VwLocalUp(HostStream *stream, InputBuffer **handle, FilterProc *proc)
{
    *handle = InputCreate(stream);
    CallbacksDefaultFill(proc);
}

VW_EXPORT void VwLocalDown(InputBuffer *handle, HostStream **stream)
{
    HostStream *given = InputRelease(handle);
    if (stream != nullptr) {
        *stream = given;
    }
}

// The save block is copied as bytes: the host's buffer may have any alignment.
VW_EXPORT void VwGetData(void *saveBuffer, FilterProc *proc)
{
    std::memcpy(saveBuffer, &proc->state, VW_SAVE_BLOCK_SIZE);
}

VW_EXPORT void VwSetData(const void *saveBuffer, FilterProc *proc)
{
    std::memcpy(&proc->state, saveBuffer, VW_SAVE_BLOCK_SIZE);
}
