#include "host/gaps/unreadable_ranges.h"

#include "host/gaps/image_runs.h"
#include "host/stream.h"

#include <algorithm>
#include <cstring>

namespace pfs::host {

namespace {

constexpr uint64_t kWriteHeaderBytes = 1024;
constexpr uint64_t kFirstChoiceBodyStart = 512;
constexpr uint8_t kBodyMark = 12;
constexpr uint8_t kRecordIntro = 7;
constexpr uint8_t kEndByte = 14;
// Sectors are scanned 64 KiB at a time, the largest read a host's stream
// is asked for (the web build hands the document over in such pieces).
constexpr uint32_t kChunk = 128 * kSectorBytes;

bool IsFirstChoice(const Format &format)
{
    return format.id == 1017 || format.id == 1058;
}

// Merges sorted gaps that touch or overlap; the first one's reason stays.
Gaps Merge(Gaps gaps)
{
    std::sort(gaps.begin(), gaps.end(),
              [](const Gap &a, const Gap &b) { return a.offset < b.offset; });
    Gaps merged;
    for (const Gap &g : gaps) {
        if (!merged.empty() && g.offset <= merged.back().End()) {
            merged.back().length = std::max(merged.back().End(), g.End()) - merged.back().offset;
        } else {
            merged.push_back(g);
        }
    }
    return merged;
}

// The offset of the last end byte at or after from; nothing when there is
// none. Read from the end backwards: the end byte is near it.
std::optional<uint64_t> LastEndByte(Stream &stream, uint64_t from, uint64_t size)
{
    uint64_t end = size;
    while (end > from) {
        const uint64_t at = end - std::min<uint64_t>(kChunk, end - from);
        const std::vector<uint8_t> bytes = stream.Peek(at, uint32_t(end - at));
        if (bytes.empty()) {
            return std::nullopt;
        }
        if (const void *found = ::memrchr(bytes.data(), kEndByte, bytes.size())) {
            return at + uint64_t(static_cast<const uint8_t *>(found) - bytes.data());
        }
        end = at;
    }
    return std::nullopt;
}

// The document's bytes a sector at a time, read a chunk at a time.
class SectorBytes {
  public:
    explicit SectorBytes(Stream &stream) : stream_(stream) {}

    // The sector at offset; shorter when the document ends inside it.
    std::span<const uint8_t> At(uint64_t offset)
    {
        if (offset < at_ || offset + kSectorBytes > at_ + held_) {
            at_ = offset;
            bytes_.resize(kChunk); // once: the chunks are read into the same bytes
            held_ = stream_.PeekInto(offset, bytes_);
        }
        const size_t from = size_t(offset - at_);
        return std::span(bytes_).subspan(from, std::min<size_t>(kSectorBytes, held_ - from));
    }

  private:
    Stream &stream_;
    uint64_t at_ = 0;
    std::vector<uint8_t> bytes_;
    size_t held_ = 0; // of bytes_, read from at_
};

// Calls visit with the document offset of each sector: every 512 bytes
// from the start of the document, or, inside an image, every sector of the
// image that lies wholly in one of the document's runs.
template <typename Visit> void ForEachSector(uint64_t size, const ImageRuns *runs, Visit &&visit)
{
    if (runs == nullptr) {
        for (uint64_t at = 0; size >= kSectorBytes && at <= size - kSectorBytes;
             at += kSectorBytes) {
            visit(at);
        }
        return;
    }
    for (const ImageRun &run : *runs) {
        const uint64_t skip = (kSectorBytes - run.imageOffset % kSectorBytes) % kSectorBytes;
        for (uint64_t at = skip; run.length >= kSectorBytes && at <= run.length - kSectorBytes;
             at += kSectorBytes) {
            visit(run.fileOffset + at);
        }
    }
}

} // namespace

std::optional<GapReason> SectorFill(std::span<const uint8_t> sector)
{
    if (sector.size() != kSectorBytes) {
        return std::nullopt;
    }
    const uint8_t first = sector[0];
    if (first == 0 || first == 0xF6) {
        if (std::all_of(sector.begin(), sector.end(), [&](uint8_t b) { return b == first; })) {
            return first == 0 ? GapReason::Zeros : GapReason::F6;
        }
        return std::nullopt;
    }
    for (size_t at = 0; at < sector.size(); at += kBadSectorFiller.size()) {
        if (std::memcmp(sector.data() + at, kBadSectorFiller.data(), kBadSectorFiller.size()) !=
            0) {
            return std::nullopt;
        }
    }
    return GapReason::Filler;
}

uint64_t BodyStart(Stream &stream, const Format &format)
{
    const uint64_t size = stream.Length().value_or(0);
    if (IsFirstChoice(format)) {
        return std::min(kFirstChoiceBodyStart, size);
    }
    uint64_t at = kWriteHeaderBytes;
    // The first byte 12 from 1024 on.
    for (;;) {
        const std::vector<uint8_t> bytes = stream.Peek(at, kChunk);
        if (bytes.empty()) {
            return size;
        }
        auto mark = std::find(bytes.begin(), bytes.end(), kBodyMark);
        if (mark != bytes.end()) {
            at += uint64_t(mark - bytes.begin()) + 1;
            break;
        }
        at += bytes.size();
    }
    // The records that follow it: 7, the length, the type; the margins
    // record (type 1) takes five bytes whatever its length says.
    for (;;) {
        const std::vector<uint8_t> record = stream.Peek(at, 3);
        if (record.empty() || record[0] != kRecordIntro) {
            return std::min(at, size);
        }
        if (record.size() < 3) {
            return size;
        }
        const uint64_t used = record[2] == 1 ? 5 : 3;
        at += std::max<uint64_t>(used, record[1]);
    }
}

Gaps FindGaps(Stream &stream, const Format &format, const BadSectorMap *map, const ImageRuns *runs)
{
    const uint64_t size = stream.Length().value_or(0);
    const uint64_t bodyStart = BodyStart(stream, format);
    const std::optional<uint64_t> lastEnd = LastEndByte(stream, bodyStart, size);
    std::optional<ImageRuns> placed;
    std::optional<BadSectorMap> fileMap;
    if (runs != nullptr) {
        placed = NormalizedRuns(*runs, size);
        if (map != nullptr) {
            fileMap = MapOfFile(*map, *placed);
            map = &*fileMap;
        }
    }
    Gaps found;
    Gaps guessed; // zeros and 0xF6, kept only inside the body
    SectorBytes bytes(stream);
    ForEachSector(size, placed ? &*placed : nullptr, [&](uint64_t offset) {
        const std::optional<GapReason> fill = SectorFill(bytes.At(offset));
        if (!fill || (map != nullptr && map->Covers(offset, kSectorBytes))) {
            return; // no fill, or the map decides here
        }
        (*fill == GapReason::Filler ? found : guessed)
            .push_back({offset, kSectorBytes, *fill, std::nullopt});
    });
    for (const Gap &g : guessed) {
        if (g.offset >= bodyStart && lastEnd && g.End() <= *lastEnd) {
            found.push_back(g);
        }
    }
    if (map != nullptr) {
        for (const ByteRange &r : map->unread) {
            if (r.offset < size) {
                found.push_back({r.offset, std::min(r.length, size - r.offset), GapReason::Mapfile,
                                 std::nullopt});
            }
        }
    }
    Gaps merged = Merge(std::move(found));
    if (placed) {
        for (Gap &g : merged) {
            g.imageOffset = ImageOffsetOf(*placed, g.offset);
        }
    }
    return merged;
}

} // namespace pfs::host
