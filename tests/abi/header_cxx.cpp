// The chief header is self-contained C++20.
#include "pfsfilter.h"

#include <cstddef>

static_assert(sizeof(TabStopRec) == 16);
static_assert(sizeof(FileInfo) == VW_FILE_INFO_SIZE);
static_assert(offsetof(FileInfo, formatName) == 16);
// C and C++ hosts both fill this record, so tell64 must follow exactly eight pointer-sized slots
// in either.
static_assert(offsetof(HostStream, tell64) == 8 * sizeof(VwRoutine));

int PfsHeaderCxxUnit()
{
    return VW_RTN_TABLE_SIZE;
}
