// Unreadable sectors of a floppy image: the imaging tool's filler, zeros and
// 0xF6 in the image's sectors, and a ddrescue map of the image, reach each
// document on it through its byte runs. Each document reads as its words
// with one marked gap, damaged, and its record places the gap in the image.
#include "docgen/large_document.h"
#include "run_pfsconv.h"
#include "tests/support/scratch_folder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace pfs::test {
namespace {

namespace fs = std::filesystem;
using docgen::Format;

// A multiple of 512, so on the floppy this byte starts a sector and one filled sector is exactly
// the document's range from 4096 to 4607.
constexpr uint64_t kLost = 4096; // in each document, inside every body

std::string ReadAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns exactly one sector, 512 bytes, for the given kind. The text used for the filler is 16
// characters long and is repeated 32 times; any name other than zeros and f6 gives it.
std::string Fill(const std::string &kind)
{
    if (kind == "zeros") {
        return std::string(512, '\0');
    }
    if (kind == "f6") {
        return std::string(512, '\xF6');
    }
    std::string sector;
    for (int i = 0; i < 32; ++i) {
        sector += "-=[BAD SECTOR]=-";
    }
    return sector;
}

// The records of a report, by path.
std::map<std::string, nlohmann::json> Records(const fs::path &report)
{
    std::map<std::string, nlohmann::json> records;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json record = nlohmann::json::parse(line);
        records[record["path"]] = record;
    }
    return records;
}

// Where a file's byte lies in the image, from its record's byte runs
// ([image offset, length], in the file's order).
uint64_t ImageOffset(const nlohmann::json &record, uint64_t fileOffset)
{
    // The position in the file at which the current run begins. With runs [9216, 1024] and [20480,
    // 1024], byte 1500 is past the first run, so at becomes 1024, and the result is 20480 + 476 =
    // 20956.
    uint64_t at = 0;
    for (const nlohmann::json &run : record["byte_runs"]) {
        const uint64_t length = run[1];
        if (fileOffset < at + length) {
            return uint64_t(run[0]) + (fileOffset - at);
        }
        at += length;
    }
    // Reached when the runs are missing or end before the byte. The failure is not fatal, so the
    // caller goes on with 0.
    ADD_FAILURE() << "no run holds byte " << fileOffset;
    return 0;
}

// SetUp builds a new floppy for each test: it writes the documents, converts them while the image
// is intact to learn where they lie, and only then fills the sectors. The tests take their
// expected image offsets from that first report, in clean_.
class UnreadableInImages : public ::testing::Test {
  protected:
    pfs::test::ScratchFolder scratch_{"unreadable_images_test_"};
    void SetUp() override
    {
#ifndef PFS_IMAGE_READER
        GTEST_SKIP() << "built without libtsk: no image reader";
#endif
        dir_ = scratch_.Path();
        run_.cwd = dir_;
        // A FAT12 floppy with a document of each format and fill, its
        // sectors filled where each document's byte 4096 lies.
        ASSERT_EQ(Shell("mkfs.fat -C floppy.img 1440 >/dev/null"), 0);
        for (Format format : kFormats) {
            for (const std::string &fill : kFills) {
                // Three formats with three fills make nine documents, each with a name of its own,
                // so one run covers every combination.
                const std::vector<uint8_t> bytes = docgen::LargeDocument(format, 15 * 1024);
                const std::string name = Name(format, fill);
                std::ofstream(dir_ / name, std::ios::binary)
                    .write(reinterpret_cast<const char *>(bytes.data()),
                           std::streamsize(bytes.size()));
                ASSERT_EQ(Shell("mcopy -i floppy.img " + name + " ::" + name), 0);
            }
        }
        // This must run before the sectors are filled. It also shows that the documents convert
        // without damage at first, so that a later gap can only come from the fill.
        const RunResult clean =
            RunPfsconv({"-r", "floppy.img", "-o", "clean/", "--report", "clean.jsonl"}, run_);
        ASSERT_EQ(clean.status, 0) << clean.err;
        clean_ = Records(dir_ / "clean.jsonl");
        // Opening for both reading and writing keeps the content; writing alone would empty the
        // image. The stream closes when SetUp returns, so the fills are on disk before the test
        // starts pfsconv.
        std::fstream image(dir_ / "floppy.img", std::ios::binary | std::ios::in | std::ios::out);
        for (Format format : kFormats) {
            for (const std::string &fill : kFills) {
                const uint64_t at = ImageOffset(Record(clean_, Name(format, fill)), kLost);
                // The fill is one sector long, so it must start on a sector boundary. Otherwise it
                // would cover parts of two sectors and leave neither of them filled completely.
                ASSERT_EQ(at % 512, 0u);
                image.seekp(std::streamoff(at));
                image << Fill(fill);
            }
        }
    }

    int Shell(const std::string &command)
    {
        // Each call starts a new shell, so the change of folder has to be part of every command.
        // The variable turns off the consistency checks mtools makes before it accepts an image.
        return std::system(("cd " + dir_.string() + " && MTOOLS_SKIP_CHECK=1 " + command).c_str());
    }
    // A DOS name: WB_FI.DOC, FC2_ZE.DOC, ...
    static std::string Name(Format format, const std::string &fill)
    {
        const std::string tag = format == Format::WriteB         ? "WB"
                                : format == Format::FirstChoice2 ? "FC2"
                                                                 : "FC3";
        // The first two letters are enough to tell the fills apart (FI, ZE, F6) and keep the name
        // within the eight characters FAT allows, so it is stored unchanged.
        std::string kind = fill.substr(0, 2);
        std::transform(kind.begin(), kind.end(), kind.begin(), ::toupper);
        return tag + "_" + kind + ".DOC";
    }
    // Returns a reference into the given map, which must outlive it. For an unknown name the test
    // fails and a static null record is returned, so that the reference is still valid.
    static const nlohmann::json &Record(const std::map<std::string, nlohmann::json> &records,
                                        const std::string &name)
    {
        static const nlohmann::json none;
        const auto it = records.find("floppy.img#" + name);
        EXPECT_NE(it, records.end()) << name;
        return it == records.end() ? none : it->second;
    }

    static constexpr Format kFormats[] = {Format::WriteB, Format::FirstChoice2,
                                          Format::FirstChoice3};
    const std::vector<std::string> kFills = {"filler", "zeros", "f6"};
    fs::path dir_;
    RunOptions run_;
    std::map<std::string, nlohmann::json> clean_;
};

TEST_F(UnreadableInImages, EachFilledSectorIsOneGapOfItsDocument)
{
    const RunResult r = RunPfsconv({"-r", "floppy.img", "-o", "out/", "--report", "r.jsonl"}, run_);
    // Status 1 although every document gives a text: damage alone is enough for it.
    EXPECT_EQ(r.status, 1) << r.err;
    const auto records = Records(dir_ / "r.jsonl");
    for (Format format : kFormats) {
        for (const std::string &fill : kFills) {
            const std::string name = Name(format, fill);
            SCOPED_TRACE(name);
            const nlohmann::json &record = Record(records, name);
            const uint64_t size = record["size"];
            EXPECT_EQ(record["outcome"], "damaged");
            EXPECT_EQ(record["damage_offset"], kLost);
            // Exactly one range, given as its offset in the document, its length, the kind of fill
            // and its offset in the image. A second range, or one split in two, would fail.
            EXPECT_EQ(record["unreadable"],
                      nlohmann::json::array(
                          {{kLost, 512, fill, ImageOffset(Record(clean_, name), kLost)}}));
            EXPECT_EQ(record["recovered_bytes"], size - 512);
            EXPECT_NE(r.err.find("floppy.img#" + name +
                                 ": unreadable sectors: 512 bytes at byte 4096 (" + fill + ")\n"),
                      std::string::npos)
                << r.err;
            const std::string text =
                ReadAll(dir_ / "out/floppy.img" / fs::path(name).replace_extension(".txt"));
            const std::string note = "\n[unreadable: 512 bytes at byte 4096]\n";
            ASSERT_NE(text.find(note), std::string::npos) << text.substr(0, 200);
            // The first and the last occurrence are the same, so the note appears only once.
            EXPECT_EQ(text.find(note), text.rfind(note));
            EXPECT_EQ(text.find("BAD SECTOR"), std::string::npos);
            // 0xF6 is the division sign in the DOS code page 437, and C3 B7 is that sign in UTF-8.
            // Finding it would mean that the fill had been converted as text.
            EXPECT_EQ(text.find("\xC3\xB7"), std::string::npos); // 0xF6 read as a character
        }
    }
}

TEST_F(UnreadableInImages, TheCharacterisationPlacesTheGapInTheImage)
{
    const std::string name = Name(Format::FirstChoice2, "filler");
    // The status is 0 here, unlike in a conversion: the damage is described in the output and does
    // not make the command fail.
    const RunResult r = RunPfsconv({"--characterize", "floppy.img#" + name}, run_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("<range offset=\"4096\" length=\"512\" reason=\"filler\" imageOffset=\"" +
                         std::to_string(ImageOffset(Record(clean_, name), kLost)) + "\"/>"),
              std::string::npos)
        << r.out;
}

TEST_F(UnreadableInImages, TheImagesMapGivesEachDocumentItsRanges)
{
    // The map of the image: the filled sectors read (the map alone decides
    // there), and one sector not read where the Write B document with the
    // filler has its byte 8192.
    const std::string name = Name(Format::WriteB, "filler");
    // Byte 8192 lies in a different sector from the filled one at 4096, so the test can tell
    // whether a gap comes from the map or from the fill.
    const uint64_t lost = ImageOffset(Record(clean_, name), 8192);
    const uint64_t imageSize = fs::file_size(dir_ / "floppy.img");
    std::ostringstream map;
    // The first line after the comment is the tool's current position; each further one is a
    // start, a size and a status, + for read and - for bad. The three ranges must join without a
    // gap and end with the image. With lost at 0x9000 and an image of 0x168000 bytes, the last
    // starts at 0x9200 and is 0x15ee00 long. std::hex stays in force for all the numbers.
    map << std::hex << "# ddrescue\n0x0 +\n0x0 0x" << lost << " +\n0x" << lost << " 0x200 -\n0x"
        << lost + 512 << " 0x" << imageSize - lost - 512 << " +\n";
    std::ofstream(dir_ / "floppy.map") << map.str();
    const RunResult r = RunPfsconv({"-r", "floppy.img", "--bad-sectors", "floppy.map", "-o", "out/",
                                    "--report", "r.jsonl", "--dfxml", "r.dfxml"},
                                   run_);
    EXPECT_EQ(r.status, 1) << r.err;
    const auto records = Records(dir_ / "r.jsonl");
    // This document also has the filler at byte 4096, but the map calls that sector read, so only
    // the range from the map is listed.
    EXPECT_EQ(Record(records, name)["unreadable"],
              nlohmann::json::array({{8192, 512, "mapfile", lost}}));
    // The DFXML file carries the same range in the document's fileobject.
    const std::string dfxml = ReadAll(dir_ / "r.dfxml");
    const size_t object = dfxml.find("<filename>" + name + "</filename>");
    ASSERT_NE(object, std::string::npos) << dfxml;
    const std::string range = "<pfs:unreadable offset=\"8192\" length=\"512\" img_offset=\"" +
                              std::to_string(lost) + "\" reason=\"mapfile\"/>";
    // The first range in the whole file is this one, so no document before it has a gap. The next
    // two checks place it between the document's name and the end of its fileobject.
    EXPECT_EQ(dfxml.find(range), dfxml.find("<pfs:unreadable"));
    EXPECT_GT(dfxml.find(range), object);
    EXPECT_LT(dfxml.find(range), dfxml.find("</fileobject>", object));
    // Its sector of zeros is taken as real content, because the map says it was read.
    EXPECT_EQ(Record(records, Name(Format::FirstChoice3, "zeros"))["outcome"], "converted");

    // 0x200000 bytes are 2 MiB, more than the 1474560 bytes of the floppy, so this map cannot
    // belong to the image. The run is refused with status 2, not the 1 used for damaged documents.
    std::ofstream(dir_ / "short.map") << "0 +\n0 0x200000 +\n";
    const RunResult refused =
        RunPfsconv({"-r", "floppy.img", "--bad-sectors", "short.map", "-o", "out2/"}, run_);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("short.map: line 2: a read range (+) runs past"), std::string::npos)
        << refused.err;
}

} // namespace
} // namespace pfs::test
