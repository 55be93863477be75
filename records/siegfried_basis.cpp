/*
 * Writes byte ranges as text, choosing the form by their count: none gives an empty string, one a
 * bare pair, more a bracketed list in the order given.
 */
#include "records/siegfried_basis.h"

namespace pfs::records {

std::string SiegfriedBasis(std::span<const ByteRange> ranges)
{
    if (ranges.empty()) {
        return {};
    }
    if (ranges.size() == 1) {
        return "byte match at " + std::to_string(ranges[0].offset) + ", " +
               std::to_string(ranges[0].length);
    }
    std::string basis = "byte match at [";
    for (size_t i = 0; i < ranges.size(); ++i) {
        basis += i == 0 ? "[" : " [";
        basis += std::to_string(ranges[i].offset) + " " + std::to_string(ranges[i].length) + "]";
    }
    return basis + "]";
}

} // namespace pfs::records
