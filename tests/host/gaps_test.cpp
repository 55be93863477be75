// Unreadable ranges: the ddrescue mapfile reader, the sectors found by
// their fill, and a document read around its gaps by the built module.
#include "docgen/large_document.h"
#include "host/event_collector.h"
#include "host/gaps/bad_sector_map.h"
#include "host/gaps/gap_reader.h"
#include "host/gaps/unreadable_ranges.h"
#include "host/module.h"

#include <gtest/gtest.h>
#include <sstream>

namespace pfs::host {
namespace {

using Ranges = std::vector<ByteRange>;

// A row of the table below. The text is a std::string rather than a C string because one row
// carries a NUL byte in mid-line. A row with a non-null error is judged by its message alone, so
// its two range lists stay empty and are not compared.
struct MapCase {
    const char *name;
    std::string text;
    uint64_t inputSize;
    Ranges unread;
    Ranges read;
    const char *error; // a part of the error; null: none
};

// Pins both halves of the parser's contract: an empty returned string means success, and a failure
// names the line, counting from 1 with the status line included.
TEST(BadSectorMap, ParsesOrNamesTheLine)
{
    // Expected ranges come out sorted, merged and cut to inputSize. In the unsorted row, 0x100 to
    // 0x300 and 0x200 to 0x400 join into {0x100, 0x300}, the second number being a length. In the
    // cut row, 0x800 + 0x10000 is trimmed at 0x1000 and leaves 0x800 bytes, while the range at
    // 0x20000 vanishes. A read range past the end is an error instead. The 19 given to the NUL row
    // counts the embedded NUL and the newline; without it the string would stop at the NUL.
    const MapCase cases[] = {
        {"plain",
         "# Mapfile\n# current_pos  current_status  current_pass\n0x400 + 1\n"
         "0x0 0x400 +\n0x400 0x200 -\n0x600 0xA00 +\n",
         0x1000,
         {{0x400, 0x200}},
         {{0, 0x400}, {0x600, 0xA00}},
         nullptr},
        {"every not-read status, decimal too",
         "0 ?\n0 512 *\n512 512 /\n1024 512 ?\n1536 512 -\n",
         4096,
         {{0, 2048}},
         {},
         nullptr},
        {"unsorted and overlapping",
         "0 +\n0x800 0x200 -\n0x100 0x200 -\n0x200 0x200 -\n",
         4096,
         {{0x100, 0x300}, {0x800, 0x200}},
         {},
         nullptr},
        {"not read wins over read",
         "0 +\n0 0x1000 +\n0x200 0x200 -\n",
         0x1000,
         {{0x200, 0x200}},
         {{0, 0x200}, {0x400, 0xC00}},
         nullptr},
        {"not read past the end is cut",
         "0 +\n0x800 0x10000 -\n0x20000 0x200 -\n",
         0x1000,
         {{0x800, 0x800}},
         {},
         nullptr},
        {"CRLF lines and blank lines",
         "0 +\r\n\r\n0 0x200 -\r\n",
         0x1000,
         {{0, 0x200}},
         {},
         nullptr},
        {"read range past the end", "0 +\n0 0x2000 +\n", 0x1000, {}, {}, "line 2: a read range"},
        {"negative size", "0 +\n0 -0x200 -\n", 0x1000, {}, {}, "line 2: position and size"},
        {"unknown status", "0 +\n0 0x200 x\n", 0x1000, {}, {}, "line 2: expected"},
        {"missing size", "0 +\n0x200 -\n", 0x1000, {}, {}, "line 2: expected"},
        {"no status line", "# only a comment\n", 0x1000, {}, {}, "no status line"},
        {"garbage status line", "hello world\n", 0x1000, {}, {}, "line 1: expected the current"},
        {"number too large",
         "0 +\n0xFFFFFFFFFFFFFFFFFF 1 -\n",
         0x1000,
         {},
         {},
         "line 2: position and size"},
        {"range past the largest offset",
         "0 +\n0x7FFFFFFFFFFFFFFF 2 -\n",
         0x1000,
         {},
         {},
         "line 2: the range runs past"},
        {"a line too long",
         "0 +\n" + std::string(5000, '0') + " 1 -\n",
         0x1000,
         {},
         {},
         "line 2: longer than"},
        {"a NUL inside a line",
         std::string("0 +\n0 0x200 -\0junk\n", 19),
         0x1000,
         {},
         {},
         "line 2: expected"},
    };
    for (const MapCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        BadSectorMap map;
        const std::string error = ParseBadSectorMap(in, c.inputSize, map);
        if (c.error != nullptr) {
            // A substring match leaves the rest of the wording free to change; the full message is
            // printed on failure.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // Skips the range checks, since the contents of the map after a failed parse are not
            // part of what is tested.
            continue;
        }
        EXPECT_EQ(error, "");
        EXPECT_EQ(map.unread, c.unread);
        EXPECT_EQ(map.read, c.read);
    }
}

// Scattered input in bulk: a parser that merged by rescanning its list for each new line would
// make this test very slow.
TEST(BadSectorMap, AMillionRangesMergeIntoFew)
{
    std::string text = "0 +\n";
    for (uint64_t i = 0; i < 1'000'000; ++i) {
        // 7919 shares no factor with 1,000,000, so the remainder takes each value from 0 to
        // 999,999 once, out of order. For i = 127 the product 1,005,713 leaves 5,713, giving
        // position 91,408. Together the 16-byte ranges tile the first 16,000,000 bytes without a
        // hole.
        text += std::to_string((i * 7919) % 1'000'000 * 16) + " 16 -\n";
    }
    std::istringstream in(text);
    BadSectorMap map;
    // With an input of 4096 bytes, just the 256 ranges below that offset survive, and 256 * 16 =
    // 4096 makes them one range.
    ASSERT_EQ(ParseBadSectorMap(in, 4096, map), "");
    EXPECT_EQ(map.unread, (Ranges{{0, 4096}}));
}

// One sector of the recovery fill. The tests expect a 512-byte gap from it, so 32 copies rely on
// kBadSectorFiller being 16 bytes long.
std::vector<uint8_t> Filler()
{
    std::vector<uint8_t> sector;
    for (int i = 0; i < 32; ++i) {
        sector.insert(sector.end(), kBadSectorFiller.begin(), kBadSectorFiller.end());
    }
    return sector;
}

// Overwrites in place and never grows the vector, so the caller must keep at + with.size() within
// bytes.size().
void Fill(std::vector<uint8_t> &bytes, uint64_t at, const std::vector<uint8_t> &with)
{
    std::copy(with.begin(), with.end(), bytes.begin() + std::ptrdiff_t(at));
}

// Bridges two types of the same name: docgen::Format picks what to generate, while the unqualified
// Format is the host's pair of id and name.
Format FormatOf(docgen::Format f)
{
    return {docgen::FormatIdOf(f), FormatName(docgen::FormatIdOf(f))};
}

TEST(FindGaps, SectorsByTheirFill)
{
    const std::vector<uint8_t> zeros(512, 0), f6(512, 0xF6);
    for (docgen::Format f : {docgen::Format::WriteB, docgen::Format::FirstChoice3}) {
        SCOPED_TRACE(std::string(docgen::FormatSlug(f)));
        const std::vector<uint8_t> doc = docgen::LargeDocument(f, 16 * 1024);
        struct Case {
            const char *name;
            // Offset and content of the patches, applied in order to a copy of the document.
            std::vector<std::pair<uint64_t, std::vector<uint8_t>>> fills;
            Gaps expected;
        };
        // Three touching sectors from 4096 to 5632 give one gap of 1536 bytes, which keeps the
        // reason Filler although its middle sector is zeros. Offset 4100 is four bytes past a
        // sector boundary, so the same fill there is not reported. At offset 0 the filler counts
        // but zeros do not.
        const Case cases[] = {
            {"none", {}, {}},
            {"filler", {{4096, Filler()}}, {{4096, 512, GapReason::Filler, {}}}},
            {"zeros", {{4096, zeros}}, {{4096, 512, GapReason::Zeros, {}}}},
            {"f6", {{8192, f6}}, {{8192, 512, GapReason::F6, {}}}},
            {"neighbours make one gap",
             {{4096, Filler()}, {4608, zeros}, {5120, Filler()}},
             {{4096, 1536, GapReason::Filler, {}}}},
            {"filler not aligned is text", {{4100, Filler()}}, {}},
            {"filler in the header is a gap too",
             {{0, Filler()}},
             {{0, 512, GapReason::Filler, {}}}},
            {"zeros in the header are not", {{0, zeros}}, {}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<uint8_t> bytes = doc;
            for (const auto &[at, with] : c.fills) {
                Fill(bytes, at, with);
            }
            MemoryStream stream(bytes);
            // The null map leaves the decision to the fill alone.
            EXPECT_EQ(FindGaps(stream, FormatOf(f), nullptr), c.expected);
        }
    }
}

TEST(FindGaps, ZeroPaddingAfterTheEndByteIsNoGap)
{
    std::vector<uint8_t> bytes = docgen::LargeDocument(docgen::Format::FirstChoice2, 4096);
    // Rounds up to a whole sector, then adds four more: 4200 bytes would become 4608 + 2048 =
    // 6656. The padding thus contains aligned all-zero sectors that would count as gaps inside the
    // body.
    bytes.resize((bytes.size() + 511) / 512 * 512 + 2048, 0);
    MemoryStream stream(bytes);
    EXPECT_EQ(FindGaps(stream, FormatOf(docgen::Format::FirstChoice2), nullptr), Gaps{});
}

TEST(FindGaps, TheMapDecidesWhereItSaysSomething)
{
    std::vector<uint8_t> bytes = docgen::LargeDocument(docgen::Format::ProWrite2, 16 * 1024);
    Fill(bytes, 4096, std::vector<uint8_t>(512, 0));
    Fill(bytes, 8192, Filler());
    // The planted zeros at 4096 and filler at 8192 (0x2000) both lie in ranges marked read, so
    // neither is reported. The range at 0x3000 holds ordinary generated bytes and is reported all
    // the same, with its length of 0x300 kept rather than rounded to sectors.
    const std::string text = "0 +\n0 0x2000 +\n0x2000 0x200 +\n0x3000 0x300 -\n";
    std::istringstream in(text);
    BadSectorMap map;
    ASSERT_EQ(ParseBadSectorMap(in, bytes.size(), map), "");
    MemoryStream stream(bytes);
    EXPECT_EQ(FindGaps(stream, FormatOf(docgen::Format::ProWrite2), &map),
              (Gaps{{0x3000, 0x300, GapReason::Mapfile, {}}}));
}

// Collects the text and the gaps of a read, and how it ended.
struct TextLog : Sink {
    // Gap notes go into the same string as the words, so searches see them in reading order.
    std::string text;
    Gaps gaps;
    bool ended = false;
    bool damaged = false;
    int subdocs = 0;
    void Text(std::string_view t) override { text += t; }
    void ParagraphEnd() override { text += '\n'; }
    // The parameter type needs its qualifier because this method's name hides the Gap type inside
    // the class.
    void Gap(const host::Gap &g) override
    {
        gaps.push_back(g);
        text += GapNote(g) + "\n";
    }
    void SubdocBegin(uint32_t) override { ++subdocs; }
    void DocumentEnd() override { ended = true; }
    void DataError(int32_t) override { damaged = true; }
};

class GapReading : public ::testing::Test {
  protected:
    // Loads the module once for the whole suite; the tests share it and build their own GapReader
    // on it.
    static void SetUpTestSuite()
    {
        Result r = module.LoadFile(PFS_MODULE_PATH);
        ASSERT_TRUE(r) << r.Message();
    }
    static Module module;
};
Module GapReading::module;

// Every format, a body sector lost in the middle: the words before and after
// it come out, the fill never does, the running lines come once, and the
// document ends as a whole one would.
TEST_F(GapReading, ReadsOnPastALostSector)
{
    for (docgen::Format f : docgen::kAllFormats) {
        SCOPED_TRACE(std::string(docgen::FormatSlug(f)));
        const std::vector<uint8_t> whole = docgen::LargeDocument(f, 16 * 1024);
        // Baseline from the undamaged document, read with an empty gap list; it supplies the
        // subdocument count and the closing text compared below.
        TextLog clean;
        {
            MemoryStream stream(whole);
            EventCollector collector(clean);
            GapReader reader(module);
            ASSERT_TRUE(reader.Read(stream, collector, FormatOf(f), {}));
        }
        std::vector<uint8_t> bytes = whole;
        // 6144 is 12 * 512, so the fill covers exactly one aligned sector.
        Fill(bytes, 6144, Filler());
        MemoryStream stream(bytes);
        const Gaps gaps = FindGaps(stream, FormatOf(f), nullptr);
        // Fatal on mismatch, because the same list is passed to the reader and compared with what
        // the sink receives.
        ASSERT_EQ(gaps, (Gaps{{6144, 512, GapReason::Filler, {}}}));
        TextLog log;
        EventCollector collector(log);
        GapReader reader(module);
        const Result r = reader.Read(stream, collector, FormatOf(f), gaps);
        EXPECT_EQ(r.status, Status::Ok) << r.Message();
        EXPECT_TRUE(log.ended);
        EXPECT_FALSE(log.damaged);
        EXPECT_EQ(log.gaps, gaps);
        // A higher count than the baseline would mean running lines delivered again after the gap.
        EXPECT_EQ(log.subdocs, clean.subdocs);
        EXPECT_EQ(log.text.find("BAD SECTOR"), std::string::npos);
        EXPECT_NE(log.text.find("[unreadable: 512 bytes at byte 6144]"), std::string::npos);
        // The last lines of the document are read after the gap.
        const std::string tail = clean.text.substr(clean.text.size() - 200);
        EXPECT_NE(log.text.find(tail), std::string::npos) << tail;
    }
}

TEST_F(GapReading, ABodyOfGapsAlone)
{
    for (docgen::Format f : {docgen::Format::WriteA, docgen::Format::FirstChoice3}) {
        SCOPED_TRACE(std::string(docgen::FormatSlug(f)));
        std::vector<uint8_t> bytes = docgen::LargeDocument(f, 4096);
        // Pads to whole sectors so that the last Fill of the loop ends exactly at the end of the
        // vector.
        bytes.resize((bytes.size() + 511) / 512 * 512);
        // First body offset for the two formats used here: three sectors in for WriteA, one for
        // FirstChoice3. The bytes before it stay intact, so the header can still be read.
        const uint64_t body = f == docgen::Format::WriteA ? 1536 : 512;
        for (uint64_t at = body; at < bytes.size(); at += 512) {
            Fill(bytes, at, Filler());
        }
        MemoryStream stream(bytes);
        const Gaps gaps = FindGaps(stream, FormatOf(f), nullptr);
        // All the filled sectors touch, so they must come back as a single gap running to the end
        // of the file.
        ASSERT_EQ(gaps, (Gaps{{body, bytes.size() - body, GapReason::Filler, {}}}));
        TextLog log;
        EventCollector collector(log);
        GapReader reader(module);
        const Result r = reader.Read(stream, collector, FormatOf(f), gaps);
        EXPECT_TRUE(r) << r.Message();
        EXPECT_EQ(log.gaps, gaps);
        EXPECT_EQ(log.text.find("BAD SECTOR"), std::string::npos);
    }
}

} // namespace
} // namespace pfs::host
