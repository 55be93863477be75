// The report's form of a document's unreadable ranges, from the host's.
#ifndef PFS_RECORDS_UNREADABLE_OF_H
#define PFS_RECORDS_UNREADABLE_OF_H

#include "host/gaps/gap.h"
#include "records/file_record.h"

#include <vector>

namespace pfs::records {

inline std::vector<UnreadableRange> UnreadableOf(const host::Gaps &gaps)
{
    std::vector<UnreadableRange> ranges;
    ranges.reserve(gaps.size());
    for (const host::Gap &g : gaps) {
        ranges.push_back(
            {g.offset, g.length, std::string(host::GapReasonName(g.reason)), g.imageOffset});
    }
    return ranges;
}

} // namespace pfs::records

#endif
