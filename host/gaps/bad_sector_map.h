// The ranges a ddrescue mapfile lists for an input. A mapfile is text:
// '#' comment lines, then a line with the current position and status (and
// pass), then one line per range, "pos size status", the numbers in hex
// (0x...) or decimal. Status '+' is read; every other status is not.
//
// The mapfile is outside input, so the reader is strict and bounded: a line
// that does not parse, a read range that runs past the input's end, a line
// longer than kMaxLineBytes or more than kMaxRanges ranges are errors that
// name the line. Unsorted and overlapping ranges are sorted and merged; a
// not-read range running past the input's end is cut at the end.
#ifndef PFS_HOST_GAPS_BAD_SECTOR_MAP_H
#define PFS_HOST_GAPS_BAD_SECTOR_MAP_H

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace pfs::host {

struct ByteRange {
    uint64_t offset = 0;
    uint64_t length = 0;
    uint64_t End() const { return offset + length; }
    bool operator==(const ByteRange &) const = default;
};

struct BadSectorMap {
    // Sorted, merged, within the input; where both say something of a byte,
    // not read wins.
    std::vector<ByteRange> unread;
    std::vector<ByteRange> read;

    // Whether the map says anything of the range [offset, offset + length):
    // true when the range lies wholly within read ranges.
    bool Read(uint64_t offset, uint64_t length) const;
    // Whether any byte of the range is covered by the map.
    bool Covers(uint64_t offset, uint64_t length) const;
};

inline constexpr size_t kMaxMapLineBytes = 1024;
inline constexpr size_t kMaxMapRanges = 10'000'000;

// Parses the mapfile of an input of inputSize bytes. Empty on success; else
// the error, "line N: what is wrong".
std::string ParseBadSectorMap(std::istream &in, uint64_t inputSize, BadSectorMap &map);
// Reads the mapfile at path; the error names the path when it cannot be read.
std::string
ReadBadSectorMap(const std::filesystem::path &path, uint64_t inputSize, BadSectorMap &map);

} // namespace pfs::host

#endif
