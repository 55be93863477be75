// The "basis" of a Siegfried match: the byte ranges that identification
// compared, in Siegfried's forms: "byte match at 641, 6" for one range,
// "byte match at [[9 9] [18 1]]" for several.
#ifndef PFS_RECORDS_SIEGFRIED_BASIS_H
#define PFS_RECORDS_SIEGFRIED_BASIS_H

#include <cstdint>
#include <span>
#include <string>

namespace pfs::records {

struct ByteRange {
    uint32_t offset;
    uint32_t length;
};

std::string SiegfriedBasis(std::span<const ByteRange> ranges);

} // namespace pfs::records

#endif
