// Where a file inside a disk image lies in the image: its byte runs, each a
// stretch of the file's bytes held at one place of the image. The image's
// sectors and the ranges of the image's mapfile reach the file through
// them.
#ifndef PFS_HOST_GAPS_IMAGE_RUNS_H
#define PFS_HOST_GAPS_IMAGE_RUNS_H

#include "host/gaps/bad_sector_map.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pfs::host {

struct ImageRun {
    uint64_t fileOffset = 0;
    uint64_t imageOffset = 0;
    uint64_t length = 0;
    bool operator==(const ImageRun &) const = default;
};

using ImageRuns = std::vector<ImageRun>;

// The runs sorted by file offset, cut to the file's size and to the bytes
// no earlier run holds (a file's byte lies in one place; a broken file
// system may say otherwise), the empty ones left out.
ImageRuns NormalizedRuns(ImageRuns runs, uint64_t fileSize);

// Where the file's byte at fileOffset lies in the image; nothing when no
// run holds it. runs as NormalizedRuns gives them.
std::optional<uint64_t> ImageOffsetOf(const ImageRuns &runs, uint64_t fileOffset);

// The image's map as the map of the file: each range of it that falls in
// the file's runs, at the file's offsets, sorted and merged. runs as
// NormalizedRuns gives them.
BadSectorMap MapOfFile(const BadSectorMap &imageMap, const ImageRuns &runs);

} // namespace pfs::host

#endif
