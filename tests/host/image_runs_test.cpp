// A file read from a disk image: its runs, the image's map seen from the
// file, and the image's sectors found in the file's bytes.
#include "docgen/large_document.h"
#include "host/gaps/image_runs.h"
#include "host/gaps/unreadable_ranges.h"
#include "host/stream.h"

#include <gtest/gtest.h>
#include <sstream>

namespace pfs::host {
namespace {

TEST(ImageRuns, NormalizedToOnePlacePerByte)
{
    struct Case {
        const char *name;
        ImageRuns runs;
        uint64_t fileSize;
        ImageRuns expected;
    };
    const Case cases[] = {
        {"sorted by file offset",
         {{512, 9000, 512}, {0, 4096, 512}},
         1024,
         {{0, 4096, 512}, {512, 9000, 512}}},
        {"the last cluster cut at the file's end", {{0, 4096, 2048}}, 1000, {{0, 4096, 1000}}},
        {"past the end left out", {{0, 4096, 512}, {4096, 0, 512}}, 512, {{0, 4096, 512}}},
        {"an overlap keeps the first place",
         {{0, 4096, 1024}, {512, 20000, 1024}},
         1536,
         {{0, 4096, 1024}, {1024, 20512, 512}}},
        {"a run inside another left out",
         {{0, 4096, 2048}, {512, 9000, 512}},
         2048,
         {{0, 4096, 2048}}},
        {"lengths that would pass the largest offset",
         {{0, UINT64_MAX - 10, UINT64_MAX}},
         100,
         {{0, UINT64_MAX - 10, 10}}},
        {"empty", {{0, 4096, 0}}, 512, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NormalizedRuns(c.runs, c.fileSize), c.expected);
    }
}

TEST(ImageRuns, TheImagesMapAtTheFilesOffsets)
{
    // The file's first KiB at 0x1000 of the image, its second at 0x8000.
    const ImageRuns runs = {{0, 0x1000, 0x400}, {0x400, 0x8000, 0x400}};
    BadSectorMap image;
    image.unread = {{0, 0x200}, {0x1200, 0x400}, {0x7E00, 0x400}, {0x9000, 0x200}};
    image.read = {{0x1000, 0x200}};
    const BadSectorMap file = MapOfFile(image, runs);
    // The image's range across the end of the first run and the one across
    // the start of the second meet in the file: one range.
    EXPECT_EQ(file.unread, (std::vector<ByteRange>{{0x200, 0x400}}));
    EXPECT_EQ(file.read, (std::vector<ByteRange>{{0, 0x200}}));
    EXPECT_EQ(ImageOffsetOf(runs, 0x500), std::optional<uint64_t>(0x8100));
    EXPECT_EQ(ImageOffsetOf(runs, 0x800), std::nullopt);
}

TEST(FindGaps, InsideAnImageTheSectorsAndTheMapAreTheImages)
{
    std::vector<uint8_t> doc = docgen::LargeDocument(docgen::Format::WriteB, 16 * 1024);
    // The first 6 KiB at 0x4000; the rest at 0xA100, half a sector off the
    // image's sectors.
    const ImageRuns runs = {{0, 0x4000, 0x1800}, {0x1800, 0xA100, doc.size() - 0x1800}};
    std::vector<uint8_t> filler;
    for (int i = 0; i < 32; ++i) {
        filler.insert(filler.end(), kBadSectorFiller.begin(), kBadSectorFiller.end());
    }
    const auto plant = [&](uint64_t at) {
        std::copy(filler.begin(), filler.end(), doc.begin() + std::ptrdiff_t(at));
    };
    plant(0x1000);         // image sector 0x5000
    plant(0x1800 + 0x100); // image sector 0xA200
    plant(0x2800);         // image bytes 0xB100 to 0xB300: two halves of sectors, text
    const std::string mapText = "0 +\n0 0xC000 +\n0xC000 0x200 -\n0xC200 0x100000 +\n";
    std::istringstream in(mapText);
    BadSectorMap map;
    ASSERT_EQ(ParseBadSectorMap(in, 0x100000 + 0xC200, map), "");
    const Format format{docgen::FormatIdOf(docgen::Format::WriteB),
                        FormatName(docgen::FormatIdOf(docgen::Format::WriteB))};

    MemoryStream stream(doc);
    EXPECT_EQ(
        FindGaps(stream, format, nullptr, &runs),
        (Gaps{{0x1000, 512, GapReason::Filler, 0x5000}, {0x1900, 512, GapReason::Filler, 0xA200}}));
    // The map marks the image's first 48 KiB read (so the filler there is
    // read as it stands) and the sector at 0xC000 not read.
    EXPECT_EQ(FindGaps(stream, format, &map, &runs),
              (Gaps{{0x1800 + 0xC000 - 0xA100, 512, GapReason::Mapfile, 0xC000}}));
}

} // namespace
} // namespace pfs::host
