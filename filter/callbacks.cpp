#include "callbacks.h"

#include "export.h"

void CallbacksDefaultFill(FilterProc *proc)
{
    for (int id = 1; id <= VW_CB_MAX_ID; ++id) {
        proc->soRtn[id] = &SODummy;
    }
}

// Id 121 is stored in its own entry only: the interface gives it no routine
// type, so it cannot be trusted to stand in the tab-stop entry.
VW_EXPORT void VwSetSoRtn(int16_t id, VwRoutine routine, FilterProc *proc)
{
    if (routine == nullptr) {
        routine = &SODummy;
    }
    if (id < 1 || id > VW_CB_MAX_ID) {
        return;
    }
    proc->soRtn[id] = routine;
}

VW_EXPORT void VwSetUser(uintptr_t user1, uintptr_t user2, FilterProc *proc)
{
    proc->user1 = user1;
    proc->user2 = user2;
}
