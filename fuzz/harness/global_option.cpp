// The harness's UTGetGlobalOption, the one routine the filter imports from its
// host. A fuzz target sets the answer for option 112 before each VwLocalUp.
// The value is process-wide, as a host's global option is; targets run one
// input at a time.
#include "fuzz_host.h"

#include <cstring>

namespace {
std::optional<uint32_t> g_bufferUnits;
} // namespace

namespace pfs::fuzz {
void SetBufferUnits(std::optional<uint32_t> units)
{
    g_bufferUnits = units;
}
} // namespace pfs::fuzz

extern "C" int32_t UTGetGlobalOption(uint32_t option, void *value, uint32_t *size)
{
    if (option != VW_OPTION_INPUT_BUFFER_UNITS || !g_bufferUnits || *size < 4) {
        return -1;
    }
    uint32_t units = *g_bufferUnits;
    std::memcpy(value, &units, sizeof units);
    return 0;
}
