/*
 * Estimates a conversion's memory as a fixed base plus a cost per input byte and per tab, and
 * supplies a default limit and the text for a size. Counting tabs takes a full pass over the
 * stream, so it is done only for types that charge for them.
 */
#include "convert/memory_need.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace pfs::convert {

namespace {

// What any conversion holds besides the document: the program, its
// libraries and the renderer's fixed state.
constexpr uint64_t kBaseNeed = uint64_t{32} << 20;

uint64_t CountTabs(host::Stream &input)
{
    const uint64_t saved = input.Tell();
    std::vector<char> chunk(1 << 16);
    uint64_t tabs = 0;
    if (input.Seek(0)) {
        for (;;) {
            uint32_t n = 0;
            if (!input.Read(chunk.data(), uint32_t(chunk.size()), n) || n == 0) {
                // A failed read ends the count like the end of the data, keeping the tabs found so
                // far.
                break;
            }
            tabs += uint64_t(std::count(chunk.data(), chunk.data() + n, '\t'));
        }
    }
    (void)input.Seek(saved);
    return tabs;
}

} // namespace

uint64_t EstimatedNeed(const render::OutputType &type, host::Stream &input)
{
    if (type.memoryPerByte == 0 && type.memoryPerTab == 0) {
        return 0;
    }
    const uint64_t tabs = type.memoryPerTab != 0 ? CountTabs(input) : 0;
    // An unknown length counts as 0, which leaves the base and the tabs.
    return kBaseNeed + input.Length().value_or(0) * type.memoryPerByte + tabs * type.memoryPerTab;
}

uint64_t BaseNeed()
{
    return kBaseNeed;
}

uint64_t DefaultMaxMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0; // unknown: no limit
    }
    return uint64_t(pages) * uint64_t(pageSize) / 2;
}

std::string SizeText(uint64_t bytes)
{
    // Rounds up: 1 byte gives 1 MiB, while 0 stays 0.
    const uint64_t mib = (bytes + (uint64_t{1} << 20) - 1) >> 20;
    // 3072 MiB reads "3 GiB", but 1536 stays "1536 MiB".
    if (mib >= 1024 && mib % 1024 == 0) {
        return std::to_string(mib / 1024) + " GiB";
    }
    return std::to_string(mib) + " MiB";
}

} // namespace pfs::convert
