// The host's table of entry points, filled according to its table version.
#include "export.h"
#include "pfsfilter.h"

namespace {

template <typename Routine> VwRoutine AsRoutine(Routine r)
{
    return reinterpret_cast<VwRoutine>(r);
}

} // namespace

VW_EXPORT void VwGetRtns(VwRoutine *table, uint16_t version)
{
    table[34] = nullptr;
    table[35] = nullptr;
    if (version == 0) {
        return;
    }
    table[VW_RTN_STREAM_OPEN] = AsRoutine(&VwStreamOpen);
    table[VW_RTN_STREAM_SECTION] = AsRoutine(&VwStreamSection);
    table[VW_RTN_STREAM_READ] = AsRoutine(&VwStreamRead);
    table[VW_RTN_STREAM_TELL] = AsRoutine(&VwStreamTell);
    table[VW_RTN_STREAM_SEEK] = AsRoutine(&VwStreamSeek);
    table[VW_RTN_GET_INFO] = AsRoutine(&VwGetInfo);
    table[VW_RTN_GET_DATA] = AsRoutine(&VwGetData);
    table[VW_RTN_SET_DATA] = AsRoutine(&VwSetData);
    table[VW_RTN_LOCAL_UP] = AsRoutine(&VwLocalUp);
    table[VW_RTN_LOCAL_DOWN] = AsRoutine(&VwLocalDown);
    table[VW_RTN_ALLOC_PROC] = AsRoutine(&VwAllocProc);
    table[VW_RTN_FREE_PROC] = AsRoutine(&VwFreeProc);
    table[VW_RTN_SET_USER] = AsRoutine(&VwSetUser);
    table[VW_RTN_SET_SO_RTN] = AsRoutine(&VwSetSoRtn);
    table[VW_RTN_DUMMY_14] = &SODummy;
    table[15] = nullptr;
    table[16] = nullptr;
    table[VW_RTN_DUMMY_17] = &SODummy;
    if (version >= 19) {
        table[VW_RTN_DO_SPECIAL] = AsRoutine(&VwDoSpecial);
    }
    if (version >= 23) {
        for (int slot = 19; slot <= 22; ++slot) {
            table[slot] = nullptr;
        }
    }
    if (version >= 30) {
        for (int slot = 23; slot <= 33; ++slot) {
            table[slot] = nullptr;
        }
    }
}

VW_EXPORT int16_t VwDoSpecial(void)
{
    return 0;
}

// One routine under five names: the no-op that stands in every callback
// entry the host left alone, and the entry points the filter does not need.
VW_EXPORT void SODummy(void) {}
VW_EXPORT void VwStreamClose(void) __attribute__((alias("SODummy")));
VW_EXPORT void VwStreamReadRecord(void) __attribute__((alias("SODummy")));
VW_EXPORT void VwGetSectionDataFunc(void) __attribute__((alias("SODummy")));
VW_EXPORT void VwSetSectionDataFunc(void) __attribute__((alias("SODummy")));
