// Fuzz target gaps: a ddrescue mapfile and a document with unreadable
// sectors planted in it, read as pfsconv reads them. The input: byte 0 a
// mask (bit 0 plant the imaging tools' filler, bit 1 zeros, bit 2 0xF6;
// bit 3 use the map; bit 4 read the document from a disk image), bytes 1
// to 3 the sector of each fill, bytes 4 and 5 the length of the map's text
// (little-endian), the map's text, then the document. In an image the
// document lies in two runs: its first byte 2 sectors at the image's start,
// the rest 4096 + byte 3 bytes further on, out of step with the image's
// sectors unless byte 3 is 0; the map is then of the image. The map must
// parse or be refused with an error naming a line; the ranges found must be
// sorted, apart and inside the document, each with the image offset of its
// first byte; a planted filler sector that is a whole sector of the image,
// that the map does not cover and that no later fill overwrote lies inside
// one of them; and a document with gaps converts to well-formed text,
// damaged, with a note for every gap and recovered_bytes as the size less
// the gaps.
#include "convert/conversion.h"
#include "harness/events.h"
#include "harness/utf8.h"
#include "host/gaps/bad_sector_map.h"
#include "host/gaps/image_runs.h"
#include "host/gaps/unreadable_ranges.h"
#include "host/module.h"
#include "host/stream.h"
#include "pfsfilter.h"
#include "render/output_types.h"

#include <span>
#include <sstream>
#include <string>
#include <vector>

using namespace pfs;

namespace {

constexpr const char *kTarget = "gaps";

host::Module g_module;

template <typename Range> void CheckApart(const std::vector<Range> &ranges, uint64_t size)
{
    for (size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i].length == 0 || ranges[i].offset + ranges[i].length > size) {
            fuzz::Fail(kTarget, "a range that is empty or past the input's end");
        }
        if (i > 0 && ranges[i].offset <= ranges[i - 1].offset + ranges[i - 1].length) {
            fuzz::Fail(kTarget, "ranges that are not sorted and apart");
        }
    }
}

size_t Count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (host::Result r = g_module.Attach(&VwGetRtns, "pfsfilter (linked)"); !r) {
        fuzz::Fail(kTarget, r.Message());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 6) {
        return 0;
    }
    if (!g_module.Loaded()) {
        LLVMFuzzerInitialize(nullptr, nullptr);
    }
    const uint8_t plant = data[0];
    const size_t mapLength = std::min<size_t>(size - 6, size_t(data[4]) | size_t(data[5]) << 8);
    const std::string mapText(reinterpret_cast<const char *>(data + 6), mapLength);
    std::vector<uint8_t> doc(data + 6 + mapLength, data + size);

    std::vector<uint64_t> fillerAt;
    const size_t sectors = doc.size() / host::kSectorBytes;
    for (int k = 0; k < 3 && sectors > 0; ++k) {
        if ((plant & (1u << k)) == 0) {
            continue;
        }
        const uint64_t at = uint64_t(data[1 + k] % sectors) * host::kSectorBytes;
        for (uint32_t i = 0; i < host::kSectorBytes; ++i) {
            doc[at + i] = k == 0 ? uint8_t(host::kBadSectorFiller[i % 16]) : k == 1 ? 0 : 0xF6;
        }
        if (k == 0) {
            fillerAt.push_back(at);
        }
    }
    // A later fill planted in the same sector overwrites the filler.
    std::erase_if(fillerAt, [&](uint64_t at) {
        return host::SectorFill(std::span(doc).subspan(at, host::kSectorBytes)) !=
               host::GapReason::Filler;
    });

    std::optional<host::ImageRuns> runs;
    uint64_t mapSize = doc.size();
    if ((plant & 0x10) != 0) {
        const uint64_t cut = std::min<uint64_t>(doc.size(), uint64_t(data[2]) * host::kSectorBytes);
        const uint64_t second = cut + 4096 + data[3];
        runs = host::ImageRuns{{0, 0, cut}, {cut, second, doc.size() - cut}};
        mapSize = second + doc.size() - cut;
    }
    const host::ImageRuns placed =
        runs ? host::NormalizedRuns(*runs, doc.size()) : host::ImageRuns{};

    auto map = std::make_shared<host::BadSectorMap>();
    std::istringstream in(mapText);
    const std::string error = host::ParseBadSectorMap(in, mapSize, *map);
    const bool useMap = (plant & 0x08) != 0;
    if (!error.empty()) {
        if (!error.starts_with("line ") && !error.starts_with("no status line")) {
            fuzz::Fail(kTarget, "a map error that names no line: " + error);
        }
        map.reset();
    } else {
        CheckApart(map->unread, mapSize);
        CheckApart(map->read, mapSize);
    }
    const host::BadSectorMap *used = useMap ? map.get() : nullptr;
    // What the map says of the document's own bytes.
    const std::optional<host::BadSectorMap> fileMap =
        used == nullptr ? std::nullopt
                        : std::optional(runs ? host::MapOfFile(*used, placed) : *used);

    host::MemoryStream stream(doc);
    const std::optional<host::Format> format = host::Identify(stream);
    const host::Format asFormat = format.value_or(host::Format{1058, host::FormatName(1058)});
    const host::Gaps gaps = host::FindGaps(stream, asFormat, used, runs ? &*runs : nullptr);
    CheckApart(gaps, doc.size());
    for (const host::Gap &g : gaps) {
        if (g.imageOffset != (runs ? host::ImageOffsetOf(placed, g.offset) : std::nullopt)) {
            fuzz::Fail(kTarget, "a gap whose image offset is not where its first byte lies");
        }
    }
    for (uint64_t at : fillerAt) {
        if (fileMap && fileMap->Covers(at, host::kSectorBytes)) {
            continue;
        }
        if (runs) {
            // Only a whole sector of the image is its filler.
            const std::optional<uint64_t> first = host::ImageOffsetOf(placed, at);
            const std::optional<uint64_t> last =
                host::ImageOffsetOf(placed, at + host::kSectorBytes - 1);
            if (!first || *first % host::kSectorBytes != 0 || !last ||
                *last != *first + host::kSectorBytes - 1) {
                continue;
            }
        }
        bool inside = false;
        for (const host::Gap &g : gaps) {
            inside = inside || (g.offset <= at && at + host::kSectorBytes <= g.End());
        }
        if (!inside) {
            fuzz::Fail(kTarget, "a filler sector outside every gap");
        }
    }
    if (!format) {
        return 0;
    }

    convert::Job job;
    job.type = render::FindOutputType("text");
    if (useMap && map) {
        job.badSectors = map;
    }
    job.imageRuns = runs;
    std::ostringstream out;
    const convert::ConversionResult result = convert::Convert(g_module, stream, out, job);
    const std::string text = out.str();
    if (fuzz::FirstInvalidUtf8(text) != std::string::npos) {
        fuzz::Fail(kTarget, "text that is not UTF-8");
    }
    if (result.Written() && !result.gaps.empty()) {
        if (result.outcome != convert::Outcome::Damaged) {
            fuzz::Fail(kTarget, "a document with gaps that is not damaged");
        }
        uint64_t lost = 0;
        for (const host::Gap &g : result.gaps) {
            lost += g.length;
        }
        if (result.recoveredBytes != doc.size() - lost) {
            fuzz::Fail(kTarget, "recovered bytes that are not the size less the gaps");
        }
        if (Count(text, "[unreadable: ") < result.gaps.size()) {
            fuzz::Fail(kTarget, "a gap without its note");
        }
    }
    return 0;
}
