// The instance record: one per open document, owned by the host from
// VwAllocProc to VwFreeProc. The filter state comes first, so that the
// operations that receive the state can reach the rest of the record.
#ifndef PFSFILTER_FILTER_PROC_H
#define PFSFILTER_FILTER_PROC_H

#include "pfsfilter.h"
#include "state/filter_state.h"

#include <cstdint>
#include <type_traits>

struct FilterProc {
    FilterState state;
    VwRoutine soRtn[VW_CB_MAX_ID + 1]; // indexed by callback id; entry 0 unused
    uintptr_t user1;
    uintptr_t user2;
    FilterProc *self;
};

static_assert(std::is_standard_layout_v<FilterProc>);

// The instance that holds a filter state. Every state the filter works on is
// the first member of its instance.
inline FilterProc *ProcOf(FilterState *state)
{
    return reinterpret_cast<FilterProc *>(state);
}

#endif
