// The host utility that the module imports by name. Executables that link
// pfshost keep and export it (see CMakeLists.txt and host.dynlist).
#include "pfsfilter.h"

#include <cstring>

namespace {

// A 64 KiB input buffer: a refill per 64 KiB of document instead of the
// module's default of 2 KiB.
constexpr uint32_t kInputBufferUnits = 64;

} // namespace

extern "C" int32_t UTGetGlobalOption(uint32_t option, void *value, uint32_t *size)
{
    if (option != VW_OPTION_INPUT_BUFFER_UNITS || value == nullptr || size == nullptr ||
        *size < sizeof kInputBufferUnits) {
        return -1;
    }
    std::memcpy(value, &kInputBufferUnits, sizeof kInputBufferUnits);
    return 0;
}
