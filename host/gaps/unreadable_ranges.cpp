#include "host/gaps/unreadable_ranges.h"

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

Gaps FindGaps(Stream &stream, const Format &format, const BadSectorMap *map)
{
    const uint64_t size = stream.Length().value_or(0);
    const uint64_t bodyStart = BodyStart(stream, format);
    Gaps found;
    Gaps guessed; // zeros and 0xF6, kept only inside the body
    std::optional<uint64_t> lastEnd;
    for (uint64_t at = 0; at < size; at += kChunk) {
        const std::vector<uint8_t> bytes = stream.Peek(at, kChunk);
        if (bytes.empty()) {
            break;
        }
        // The last end byte of the chunk at or after the body's start.
        const size_t skip =
            at >= bodyStart ? 0 : size_t(std::min<uint64_t>(bodyStart - at, bytes.size()));
        if (const void *end = ::memrchr(bytes.data() + skip, kEndByte, bytes.size() - skip)) {
            lastEnd = at + uint64_t(static_cast<const uint8_t *>(end) - bytes.data());
        }
        for (size_t s = 0; s + kSectorBytes <= bytes.size(); s += kSectorBytes) {
            const std::optional<GapReason> fill =
                SectorFill(std::span(bytes).subspan(s, kSectorBytes));
            if (!fill) {
                continue;
            }
            const uint64_t offset = at + s;
            if (map != nullptr && map->Covers(offset, kSectorBytes)) {
                continue; // the map decides here
            }
            (*fill == GapReason::Filler ? found : guessed)
                .push_back({offset, kSectorBytes, *fill, std::nullopt});
        }
    }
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
    return Merge(std::move(found));
}

} // namespace pfs::host
