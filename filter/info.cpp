// The answers of VwGetInfo. The build date and time come from the configure
// step (PFS_BUILD_DATE, PFS_BUILD_TIME), so that a reproducible build that
// sets SOURCE_DATE_EPOCH answers the same with every compiler.
#include "export.h"
#include "format_table.h"
#include "pfsfilter.h"

#include <cstring>

#ifndef PFS_BUILD_DATE
#    define PFS_BUILD_DATE __DATE__
#endif
#ifndef PFS_BUILD_TIME
#    define PFS_BUILD_TIME __TIME__
#endif

namespace {

constexpr char kBuildDate[12] = PFS_BUILD_DATE;
constexpr char kBuildTime[9] = PFS_BUILD_TIME;
static_assert(sizeof PFS_BUILD_DATE == 12, "date of the form \"Jun  3 2015\"");
static_assert(sizeof PFS_BUILD_TIME == 9, "time of the form \"03:40:08\"");

// The host's buffer may have any alignment.
int32_t Write16(void *buffer, uint16_t value)
{
    std::memcpy(buffer, &value, sizeof value);
    return 1;
}

int32_t Write32(void *buffer, uint32_t value)
{
    std::memcpy(buffer, &value, sizeof value);
    return 1;
}

} // namespace

VW_EXPORT int32_t VwGetInfo(void *buffer, uint16_t code)
{
    switch (code) {
    case VW_INFO_SAVE_BLOCK_SIZE:
        return Write16(buffer, VW_SAVE_BLOCK_SIZE);
    case VW_INFO_FILTER_STATE_SIZE:
        return Write16(buffer, VW_FILTER_STATE_SIZE);
    case VW_INFO_VALUE_3:
        return Write16(buffer, 208);
    case VW_INFO_VALUE_4:
        return Write16(buffer, 400);
    case VW_INFO_VALUE_5:
        return Write16(buffer, 440);
    case VW_INFO_FORMAT_COUNT:
        return Write16(buffer, VW_FORMAT_COUNT);
    case VW_INFO_FORMAT_IDS:
        // The ids of the format table, in its order.
        for (int i = 0; i < VW_FORMAT_COUNT; ++i) {
            (void)Write16(static_cast<uint8_t *>(buffer) + 2 * i, FormatIdAt(i));
        }
        return 1;
    case VW_INFO_BUILD_DATE:
        std::memcpy(buffer, kBuildDate, sizeof kBuildDate);
        return 1;
    case VW_INFO_BUILD_TIME:
        std::memcpy(buffer, kBuildTime, sizeof kBuildTime);
        return 1;
    case VW_INFO_VALUE_10:
    case VW_INFO_VALUE_11:
        return Write16(buffer, 0);
    case VW_INFO_MARKER:
        return Write32(buffer, VW_FILTER_MARKER);
    case VW_INFO_VALUE_13:
        return Write32(buffer, 0);
    default:
        return 0;
    }
}
