// The stream entry points: opening, the section, reads, tell and seek. They
// check nothing but hand over to opening and the body readers.
#include "callbacks.h"
#include "export.h"
#include "filter_proc.h"
#include "input/input_buffer.h"
#include "open/stream_open.h"

VW_EXPORT int16_t VwStreamOpen(
    InputBuffer *handle, int16_t formatId, void * /*unused*/, FileInfo *info, FilterProc *proc)
{
    return OpenDocument(&proc->state, handle, formatId, info);
}

VW_EXPORT int16_t VwStreamSection(InputBuffer * /*handle*/, FilterProc *proc)
{
    EmitSection(proc);
    return 0;
}

VW_EXPORT int16_t VwStreamRead(InputBuffer *handle, FilterProc *proc)
{
    ReadDocument(&proc->state, handle);
    return 0;
}

VW_EXPORT int16_t VwStreamTell(InputBuffer *handle, uint32_t *position)
{
    *position = InputTell(handle);
    return 0;
}

VW_EXPORT int16_t VwStreamSeek(InputBuffer *handle, const uint32_t *position)
{
    return InputSeek(handle, *position);
}
