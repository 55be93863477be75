/*
 * The host's option routine answers out of two process-wide variables: tests set the units, and
 * each call is counted before anything can fail.
 */
#include "global_option.h"

#include "pfsfilter.h"

#include <cstring>

namespace {
std::optional<uint32_t> g_units;
int g_calls = 0;
} // namespace

namespace pfs::test {
void SetInputBufferUnits(std::optional<uint32_t> units)
{
    g_units = units;
}
std::optional<uint32_t> InputBufferUnits()
{
    return g_units;
}
int OptionCalls()
{
    return g_calls;
}
} // namespace pfs::test

extern "C" int32_t UTGetGlobalOption(uint32_t option, void *value, uint32_t *size)
{
    ++g_calls;
    // A *size below 4 is refused, since the copy writes four bytes.
    if (option != VW_OPTION_INPUT_BUFFER_UNITS || !g_units || *size < 4) {
        return -1;
    }
    uint32_t units = *g_units;
    std::memcpy(value, &units, sizeof units);
    return 0;
}
