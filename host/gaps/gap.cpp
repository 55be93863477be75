/*
 * Words the note that stands for a gap and counts a document's readable bytes.
 */
#include "host/gaps/gap.h"

#include <algorithm>

namespace pfs::host {

std::string GapNote(const Gap &gap)
{
    return "[unreadable: " + std::to_string(gap.length) + (gap.length == 1 ? " byte" : " bytes") +
           " at byte " + std::to_string(gap.offset) + "]";
}

uint64_t RecoveredBytes(uint64_t documentSize, const Gaps &gaps)
{
    uint64_t lost = 0;
    for (const Gap &g : gaps) {
        if (g.offset < documentSize) {
            lost += std::min(g.length, documentSize - g.offset);
        }
    }
    // Overlapping gaps count twice, so lost is capped to keep the subtraction from wrapping.
    return documentSize - std::min(lost, documentSize);
}

} // namespace pfs::host
