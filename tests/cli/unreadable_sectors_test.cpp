// pfsconv over documents with unreadable sectors, made by docgen and read
// by the built module: each fill gives one marked gap in every output, the
// outcome is damaged, and --bad-sectors maps are read or refused.
#include "docgen/large_document.h"
#include "run_pfsconv.h"
#include "tests/support/scratch_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace pfs::test {
namespace {

namespace fs = std::filesystem;
using docgen::Format;

// A multiple of 512 (8 * 512), so the damage fills exactly one sector and the expected gaps start
// at this very offset.
constexpr uint64_t kLost = 4096; // the sector overwritten, inside every body

// Gives the 512 bytes a lost sector is replaced with. Any kind other than "zeros" and "f6" yields
// the repeated filler text; the kind is also the reason word the tests expect in the program's
// messages.
std::vector<uint8_t> Fill(const std::string &kind)
{
    if (kind == "zeros") {
        return std::vector<uint8_t>(512, 0);
    }
    if (kind == "f6") {
        return std::vector<uint8_t>(512, 0xF6);
    }
    std::vector<uint8_t> sector;
    // The text is 16 characters long, so 32 copies make 512 bytes.
    const std::string_view filler = "-=[BAD SECTOR]=-";
    for (int i = 0; i < 32; ++i) {
        sector.insert(sector.end(), filler.begin(), filler.end());
    }
    return sector;
}

// Gives each test a new scratch folder and makes it the program's working folder. Documents can
// therefore be passed by bare name, and the messages compared below hold that name without a path.
class UnreadableSectors : public ::testing::Test {
  protected:
    pfs::test::ScratchFolder scratch_{"unreadable_test_"};
    void SetUp() override
    {
        dir = scratch_.Path();
        run.cwd = dir;
    }

    // A document of the format with the sector at kLost overwritten.
    std::string Damaged(Format format, const std::string &fill)
    {
        // The sector is copied over existing bytes, so the file keeps its length; the document
        // must have at least 4096 + 512 = 4608 bytes for the copy to stay in range.
        std::vector<uint8_t> bytes = docgen::LargeDocument(format, 15 * 1024);
        const std::vector<uint8_t> sector = Fill(fill);
        std::copy(sector.begin(), sector.end(), bytes.begin() + kLost);
        // Format and fill are both part of the name, so the variants one test makes do not
        // overwrite each other.
        const std::string name = std::string(docgen::FormatSlug(format)) + "-" + fill + ".doc";
        Write(name, std::string(bytes.begin(), bytes.end()));
        return name;
    }
    void Write(const std::string &name, const std::string &bytes)
    {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before the program is started on it.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    fs::path dir;
    RunOptions run;
};

TEST_F(UnreadableSectors, EachFillIsOneMarkedGapAndTheDocumentIsDamaged)
{
    for (Format format : {Format::WriteB, Format::FirstChoice2, Format::FirstChoice3}) {
        for (const std::string fill : {"filler", "zeros", "f6"}) {
            const std::string name = Damaged(format, fill);
            SCOPED_TRACE(name);
            const RunResult r = RunPfsconv({name}, run);
            EXPECT_EQ(r.status, 1);
            // The whole of the error output is compared, so a second message or a repeated one
            // fails the test too.
            EXPECT_EQ(r.err,
                      name + ": unreadable sectors: 512 bytes at byte 4096 (" + fill + ")\n");
            const std::string note = "\n[unreadable: 512 bytes at byte 4096]\n";
            ASSERT_NE(r.out.find(note), std::string::npos);
            // The first and the last occurrence are at the same place, which proves that the note
            // appears exactly once.
            EXPECT_EQ(r.out.find(note), r.out.rfind(note));
            EXPECT_EQ(r.out.find("BAD SECTOR"), std::string::npos);
            // These two bytes are the division sign in UTF-8, the character that 0xF6 stands for
            // in code page 437. Finding it would mean the fill was converted as text.
            EXPECT_EQ(r.out.find("\xC3\xB7"), std::string::npos); // 0xF6 read as a character
        }
    }
}

TEST_F(UnreadableSectors, EveryOutputShowsTheGap)
{
    const std::string name = Damaged(Format::ProWrite2, "filler");
    struct Case {
        std::vector<std::string> args;
        std::string shows;
    };
    const Case cases[] = {
        {{"-t", "text", "--layout"}, "[unreadable: 512 bytes at byte 4096]"},
        {{"-t", "html"},
         "<p class=\"damage-note unreadable\">[unreadable: 512 bytes at byte 4096]</p>"},
        {{"-t", "rtf"}, "{\\i\\cf1 [unreadable: 512 bytes at byte 4096]}"},
        {{"-t", "json"}, "{\"type\":\"gap\",\"offset\":4096,\"length\":512,\"reason\":\"filler\"}"},
        {{"-t", "trace"}, "\ngap 4096 512 filler\n"},
        {{"-t", "fodt"}, "[unreadable: 512 bytes at byte 4096]"},
    };
    // Every argument list starts with -t and the output's name, so args[1] labels a failure. The
    // sector's own text must be absent from each output, not merely accompanied by the note.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[1]);
        std::vector<std::string> args = c.args;
        args.push_back(name);
        const RunResult r = RunPfsconv(args, run);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(c.shows), std::string::npos);
        EXPECT_EQ(r.out.find("BAD SECTOR"), std::string::npos);
    }
    // The JSON output also has to state the outcome in its end record, apart from the gap entry
    // checked above.
    const RunResult json = RunPfsconv({"-t", "json", name}, run);
    EXPECT_NE(json.out.find("\"end\":{\"complete\":false,\"damaged\":true"), std::string::npos);
}

TEST_F(UnreadableSectors, TheRecordListsTheGapsAndTheBytesRecovered)
{
    const std::string name = Damaged(Format::WriteB, "filler");
    const uint64_t size = fs::file_size(dir / name);
    const RunResult r = RunPfsconv({"-o", "out.txt", "--report", "r.jsonl", name}, run);
    EXPECT_EQ(r.status, 1);
    std::ifstream in(dir / "r.jsonl");
    std::stringstream record;
    record << in.rdbuf();
    // The one lost sector is listed with its offset, length and reason, and the bytes recovered
    // are the file's size less those 512. The outcome, the first damaged offset and the list are
    // matched as one string, so their order counts as well.
    EXPECT_NE(record.str().find("\"outcome\":\"damaged\",\"damage_offset\":4096,"
                                "\"unreadable\":[[4096,512,\"filler\",null]],\"recovered_bytes\":" +
                                std::to_string(size - 512) + ","),
              std::string::npos)
        << record.str();
    EXPECT_TRUE(fs::exists(dir / "out.txt")); // a damaged document's output is kept
}

TEST_F(UnreadableSectors, TheCharacterisationListsTheGaps)
{
    const std::string name = Damaged(Format::FirstChoice2, "f6");
    const uint64_t size = fs::file_size(dir / name);
    const RunResult r = RunPfsconv({"--characterize", name}, run);
    // Describing a damaged document counts as success, whereas converting one exits with 1.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("<status complete=\"false\" damageOffset=\"4096\">unreadable sectors: "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("<unreadable recoveredBytes=\"" + std::to_string(size - 512) +
                         "\">\n    <range offset=\"4096\" length=\"512\" reason=\"f6\"/>\n"
                         "  </unreadable>\n</characterization>"),
              std::string::npos)
        << r.out;
}

// The map marks 0x1000 to 0x11FF (4096 to 4607) as read, so the zeros there are no gap, although
// the same fill without a map is reported as one. It marks 512 bytes at 0x2000 as not read, which
// gives a gap at 8192 with the reason "mapfile".
TEST_F(UnreadableSectors, AMapfileDecidesWhereItSaysSomething)
{
    const std::string name = Damaged(Format::FirstChoice3, "zeros");
    // Read as the map says: the zeros are the document's own, and a range
    // the map lists as not read is a gap although its bytes look fine.
    Write("read.map", "# ddrescue\n0x0 +\n0x0 0x1000 +\n0x1000 0x200 +\n0x2000 0x200 -\n");
    RunResult r = RunPfsconv({"--bad-sectors", "read.map", "-t", "json", name}, run);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.find("\"offset\":4096"), std::string::npos);
    EXPECT_NE(
        r.out.find("{\"type\":\"gap\",\"offset\":8192,\"length\":512,\"reason\":\"mapfile\"}"),
        std::string::npos);
    // The characterisation reads as the conversion does.
    r = RunPfsconv({"--characterize", "--bad-sectors", "read.map", name}, run);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("<range offset=\"8192\" length=\"512\" reason=\"mapfile\"/>"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("offset=\"4096\""), std::string::npos);

    struct Refusal {
        std::vector<std::string> args;
        std::string says;
    };
    // The third line is no range, and the message has to name it by its number, counted from 1.
    Write("bad.map", "0 +\n0x0 0x200 +\nnonsense\n");
    // The range claims 0x100000 bytes, 1 MiB, as read, which is more than the document holds.
    Write("long.map", "0 +\n0x0 0x100000 +\n");
    const Refusal refusals[] = {
        {{"--bad-sectors", "bad.map", name}, "bad.map: line 3: "},
        {{"--bad-sectors", "long.map", name}, "long.map: line 2: a read range (+) runs past"},
        {{"--bad-sectors", "read.map", name, name}, "give exactly one FILE"},
        {{"--bad-sectors", "missing.map", name}, "missing.map: No such file"},
        {{"--bad-sectors", "read.map", "-r", "."}, "the input must be a regular file"},
        {{"--bad-sectors", "read.map", "--identify", name}, "does not go with --identify"},
    };
    // Each refusal exits with 2, apart from the 1 of a damaged document, and leaves standard
    // output empty, so nothing was converted before the arguments or the map were turned down.
    for (const Refusal &c : refusals) {
        SCOPED_TRACE(c.says);
        r = RunPfsconv(c.args, run);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
} // namespace pfs::test
