/*
 * Carries offsets and mapfile ranges from a disk image to a file inside it and back.
 * NormalizedRuns comes first: the other functions expect runs in file order that share no file
 * byte.
 */
#include "host/gaps/image_runs.h"

#include <algorithm>
#include <cstdint>

namespace pfs::host {

namespace {

// The parts of the image's ranges that fall in the runs, at file offsets.
std::vector<ByteRange> RangesOfFile(const std::vector<ByteRange> &image, const ImageRuns &runs)
{
    std::vector<ByteRange> out;
    for (const ImageRun &run : runs) {
        const uint64_t runEnd = run.imageOffset + run.length;
        // The first range that ends after the run begins.
        auto it = std::upper_bound(image.begin(), image.end(), run.imageOffset,
                                   [](uint64_t at, const ByteRange &r) { return at < r.End(); });
        for (; it != image.end() && it->offset < runEnd; ++it) {
            const uint64_t from = std::max(it->offset, run.imageOffset);
            const uint64_t to = std::min(it->End(), runEnd);
            // A run of 512 bytes at file offset 1024 and image offset 5000 turns the image range
            // [5100, 5200) into {1124, 100}.
            out.push_back({run.fileOffset + (from - run.imageOffset), to - from});
        }
    }
    std::sort(out.begin(), out.end(),
              [](const ByteRange &a, const ByteRange &b) { return a.offset < b.offset; });
    std::vector<ByteRange> merged;
    for (const ByteRange &r : out) {
        // Runs far apart in the image can be neighbours in the file, so their pieces may touch and
        // are joined here.
        if (!merged.empty() && r.offset <= merged.back().End()) {
            merged.back().length = std::max(merged.back().End(), r.End()) - merged.back().offset;
        } else {
            merged.push_back(r);
        }
    }
    return merged;
}

} // namespace

ImageRuns NormalizedRuns(ImageRuns runs, uint64_t fileSize)
{
    // Stable, so of two runs at the same file offset the one listed first keeps the bytes.
    std::stable_sort(runs.begin(), runs.end(), [](const ImageRun &a, const ImageRun &b) {
        return a.fileOffset < b.fileOffset;
    });
    ImageRuns out;
    uint64_t held = 0; // the file's bytes before this are placed already
    for (ImageRun run : runs) {
        if (run.fileOffset >= fileSize) {
            continue;
        }
        // Neither end may pass the largest offset (a broken listing).
        run.length = std::min(run.length, UINT64_MAX - run.imageOffset);
        const uint64_t end = run.fileOffset + std::min(run.length, fileSize - run.fileOffset);
        // The run is empty or adds no byte beyond those already placed.
        if (end <= std::max(held, run.fileOffset)) {
            continue;
        }
        // Both offsets move by the same amount, to keep each byte at its place. With held at 512,
        // {256, 4096, 1024} becomes {512, 4352, 768} if the file is long enough.
        if (run.fileOffset < held) {
            run.imageOffset += held - run.fileOffset;
            run.fileOffset = held;
        }
        run.length = end - run.fileOffset;
        out.push_back(run);
        held = end;
    }
    return out;
}

std::optional<uint64_t> ImageOffsetOf(const ImageRuns &runs, uint64_t fileOffset)
{
    auto it = std::upper_bound(runs.begin(), runs.end(), fileOffset,
                               [](uint64_t at, const ImageRun &r) { return at < r.fileOffset; });
    if (it == runs.begin()) {
        return std::nullopt;
    }
    --it;
    // The offset falls in a hole between runs or past the last one.
    if (fileOffset >= it->fileOffset + it->length) {
        return std::nullopt;
    }
    return it->imageOffset + (fileOffset - it->fileOffset);
}

BadSectorMap MapOfFile(const BadSectorMap &imageMap, const ImageRuns &runs)
{
    return {RangesOfFile(imageMap.unread, runs), RangesOfFile(imageMap.read, runs)};
}

} // namespace pfs::host
