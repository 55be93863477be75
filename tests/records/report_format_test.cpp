#include "records/report_file.h"
#include "records/report_format.h"
#include "tests/support/scratch_folder.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace pfs::records {
namespace {

FileRecord Converted()
{
    FileRecord r;
    r.run = "20261222T100000Z-42";
    r.path = "in/LETTER.DOC";
    r.size = 2048;
    r.sha256 = std::string(64, 'a');
    r.formatId = 1013;
    r.format = "PFS: WRITE B";
    r.puid = "fmt/1414";
    r.outcome = "converted";
    r.output = "out/LETTER.html";
    r.outputSize = 512;
    r.outputSha256 = std::string(64, 'b');
    r.seconds = 0.0125;
    r.recoveredBytes = 2048;
    return r;
}

FileRecord WithGaps()
{
    FileRecord r = Converted();
    r.outcome = "damaged";
    r.damageOffset = 512;
    r.unreadable = {{512, 512, "filler", std::nullopt}, {1536, 16, "mapfile", 9728}};
    r.recoveredBytes = 1520;
    return r;
}

FileRecord NotReadable()
{
    FileRecord r;
    r.run = "20261222T100000Z-42";
    r.path = "in/a,\"b\"\n\xFF.doc";
    r.outcome = "failed";
    r.reason = "Permission denied";
    return r;
}

TEST(ReportFormat, JsonLineHoldsExactlyTheNamedFieldsInOrder)
{
    EXPECT_EQ(ReportJsonLine(Converted()),
              "{\"run\":\"20261222T100000Z-42\",\"path\":\"in/LETTER.DOC\",\"path_encoded\":false,"
              "\"size\":2048,\"sha256\":\"" +
                  std::string(64, 'a') +
                  "\",\"format_id\":1013,\"format\":\"PFS: WRITE B\",\"puid\":\"fmt/1414\","
                  "\"outcome\":\"converted\",\"damage_offset\":null,\"unreadable\":[],"
                  "\"recovered_bytes\":2048,\"reason\":null,"
                  "\"output\":\"out/LETTER.html\",\"output_encoded\":false,\"output_size\":512,"
                  "\"output_sha256\":\"" +
                  std::string(64, 'b') +
                  "\",\"seconds\":0.012500,\"container\":null,\"inner_path\":null,"
                  "\"partition_offset\":null,\"inode\":null,\"allocated\":null,\"carved\":null,"
                  "\"byte_runs\":null}\n");
    EXPECT_EQ(ReportJsonLine(NotReadable()),
              "{\"run\":\"20261222T100000Z-42\",\"path\":\"in/a,\\\"b\\\"%0A%FF.doc\","
              "\"path_encoded\":true,\"size\":null,\"sha256\":null,\"format_id\":null,"
              "\"format\":null,\"puid\":null,\"outcome\":\"failed\",\"damage_offset\":null,"
              "\"unreadable\":[],\"recovered_bytes\":null,\"reason\":\"Permission "
              "denied\",\"output\":null,\"output_encoded\":false,"
              "\"output_size\":null,\"output_sha256\":null,\"seconds\":0.000000,"
              "\"container\":null,\"inner_path\":null,\"partition_offset\":null,\"inode\":null,"
              "\"allocated\":null,\"carved\":null,\"byte_runs\":null}\n");
    const std::string gaps = ReportJsonLine(WithGaps());
    EXPECT_NE(gaps.find("\"outcome\":\"damaged\",\"damage_offset\":512,\"unreadable\":[[512,512,"
                        "\"filler\",null],[1536,16,\"mapfile\",9728]],\"recovered_bytes\":1520,"),
              std::string::npos)
        << gaps;
}

TEST(ReportFormat, CsvHasTheSameFieldsAsColumnsNullEmptyAndQuotesWhereNeeded)
{
    EXPECT_EQ(ReportCsvHeader(),
              "run,path,path_encoded,size,sha256,format_id,format,puid,outcome,damage_offset,"
              "unreadable,recovered_bytes,reason,output,output_encoded,output_size,output_sha256,"
              "seconds,container,inner_path,partition_offset,inode,allocated,carved,byte_runs\n");
    EXPECT_EQ(ReportCsvRow(Converted()),
              "20261222T100000Z-42,in/LETTER.DOC,false,2048," + std::string(64, 'a') +
                  ",1013,PFS: WRITE B,fmt/1414,converted,,[],2048,,out/LETTER.html,false,512," +
                  std::string(64, 'b') + ",0.012500,,,,,,,\n");
    EXPECT_NE(ReportCsvRow(WithGaps())
                  .find(",damaged,512,\"[[512,512,\"\"filler\"\",null],[1536,16,\"\"mapfile\"\","
                        "9728]]\",1520,"),
              std::string::npos);
    EXPECT_EQ(ReportCsvRow(NotReadable()),
              "20261222T100000Z-42,\"in/a,\"\"b\"\"%0A%FF.doc\",true,,,,,,failed,,[],,"
              "Permission denied,,false,,,0.000000,,,,,,,\n");
}

// A file inside a disk image: where it lies, in both forms; its names
// encoded as the path is, the byte runs an array (JSON text in CSV).
TEST(ReportFormat, AFileInsideAnImageSaysWhereItLies)
{
    FileRecord r = Converted();
    r.path = "disks/d,1.img#_ONE.DOC";
    r.pathEscaped = true;
    r.image = ImagePlace{"disks/d,1.img",
                         "p2/\xFF_ONE.DOC",
                         9437184,
                         7,
                         false,
                         false,
                         {{9453568, 1024}, {9455616, 512}}};
    const std::string line = ReportJsonLine(r);
    EXPECT_NE(line.find("\"seconds\":0.012500,\"container\":\"disks/d,1.img\","
                        "\"inner_path\":\"p2/%FF_ONE.DOC\",\"partition_offset\":9437184,"
                        "\"inode\":7,\"allocated\":false,\"carved\":false,"
                        "\"byte_runs\":[[9453568,1024],[9455616,512]]}\n"),
              std::string::npos)
        << line;
    const std::string row = ReportCsvRow(r);
    EXPECT_NE(row.find(",0.012500,\"disks/d,1.img\",p2/%FF_ONE.DOC,9437184,7,false,false,"
                       "\"[[9453568,1024],[9455616,512]]\"\n"),
              std::string::npos)
        << row;
}

// A reason naming a file (a collision's other input) holds it as the path
// field would: nothing raw that breaks a line or strict UTF-8, nothing lost.
TEST(ReportFormat, NamesInsideAReasonAreEncodedAsPathsAre)
{
    FileRecord r = NotReadable();
    r.reason = "would write the same output as in/\xFF\n.doc";
    const std::string encoded = "would write the same output as in/%FF%0A.doc";
    EXPECT_NE(ReportJsonLine(r).find("\"reason\":\"" + encoded + "\""), std::string::npos);
    const std::string row = ReportCsvRow(r);
    EXPECT_NE(row.find("," + encoded + ","), std::string::npos);
    EXPECT_EQ(row.find_first_of("\xFF\n"), row.size() - 1);
}

// A cell holding a comma, a quote or a line end is quoted, so that every
// row keeps its 25 columns whatever the cell holds alone.
TEST(ReportFormat, CsvQuotesACellHoldingAnyOneSeparator)
{
    struct QuoteCase {
        const char *label;
        std::string reason;
        std::string cell;
    };
    const QuoteCase cases[] = {
        {"a comma alone", "two inputs make out/a.html: in/a.doc, in/A.DOC",
         "\"two inputs make out/a.html: in/a.doc, in/A.DOC\""},
        {"a quote alone", "say \"no\"", "\"say \"\"no\"\"\""},
        {"nothing to quote", "Permission denied", "Permission denied"},
    };
    for (const QuoteCase &c : cases) {
        SCOPED_TRACE(c.label);
        FileRecord r = Converted();
        r.reason = c.reason;
        const std::string row = ReportCsvRow(r);
        EXPECT_NE(row.find(",2048," + c.cell + ",out/LETTER.html,"), std::string::npos) << row;
    }
}

// In the CSV form no path, output or reason cell starts a formula; the
// JSON Lines form keeps the names as they are.
TEST(ReportFormat, NoCsvCellStartsAFormula)
{
    FileRecord r = Converted();
    r.path = "@SUM(1+1).doc";
    r.output = "=cmd|' -C calc'!A0.html";
    r.reason = "+1";
    EXPECT_EQ(
        ReportCsvRow(r),
        "20261222T100000Z-42,%40SUM(1+1).doc,true,2048," + std::string(64, 'a') +
            ",1013,PFS: WRITE B,fmt/1414,converted,,[],2048,%2B1,%3Dcmd|' -C calc'!A0.html,true,"
            "512," +
            std::string(64, 'b') + ",0.012500,,,,,,,\n");
    const std::string line = ReportJsonLine(r);
    EXPECT_NE(line.find("\"path\":\"@SUM(1+1).doc\",\"path_encoded\":false"), std::string::npos)
        << line;
}

TEST(ReportFormat, KindFollowsTheExtensionWhateverItsCase)
{
    EXPECT_EQ(ReportKindOf("run.jsonl"), ReportKind::JsonLines);
    EXPECT_EQ(ReportKindOf("RUN.CSV"), ReportKind::Csv);
    EXPECT_EQ(ReportKindOf("run.json"), std::nullopt);
    EXPECT_EQ(ReportKindOf("csv"), std::nullopt);
}

class ReportFileTest : public ::testing::Test {
  protected:
    pfs::test::ScratchFolder scratch_{"records_report_"};
    void SetUp() override { dir_ = scratch_.Path(); }
    std::string Read(const std::filesystem::path &p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
};

TEST_F(ReportFileTest, CsvHeaderOnlyWhenTheFileIsEmptyAndRecordsAppended)
{
    std::filesystem::path path = dir_ / "r.csv";
    std::ofstream(path).close(); // exists and is empty: gets the header
    std::string error;
    for (int run = 0; run < 2; ++run) {
        std::unique_ptr<ReportFile> report = ReportFile::Open(path, ReportKind::Csv, error);
        ASSERT_TRUE(report) << error;
        ASSERT_TRUE(report->Write(Converted(), error)) << error;
    }
    EXPECT_EQ(Read(path),
              ReportCsvHeader() + ReportCsvRow(Converted()) + ReportCsvRow(Converted()));
}

TEST_F(ReportFileTest, JsonLinesAppendedToWhatIsThere)
{
    std::filesystem::path path = dir_ / "r.jsonl";
    std::ofstream(path) << "{\"earlier\":1}\n";
    std::string error;
    std::unique_ptr<ReportFile> report = ReportFile::Open(path, ReportKind::JsonLines, error);
    ASSERT_TRUE(report) << error;
    ASSERT_TRUE(report->Write(NotReadable(), error));
    EXPECT_EQ(Read(path), "{\"earlier\":1}\n" + ReportJsonLine(NotReadable()));
}

TEST_F(ReportFileTest, AReportThatCannotBeOpenedSaysWhy)
{
    std::string error;
    EXPECT_EQ(ReportFile::Open((dir_ / "no" / "r.csv").string(), ReportKind::Csv, error), nullptr);
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_EQ(ReportFile::Open(dir_.string(), ReportKind::Csv, error), nullptr);
    EXPECT_EQ(error, "Is a directory");
}

// Another run holds the report while it writes the header of the empty
// file: the run opening it meanwhile must wait and then see the header.
TEST_F(ReportFileTest, CsvHeaderDecidedUnderTheLock)
{
    const std::filesystem::path path = dir_ / "locked.csv";
    const int other = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    std::string error;
    std::unique_ptr<ReportFile> report;
    std::thread opener([&] { report = ReportFile::Open(path, ReportKind::Csv, error); });
    // The opener gets the time to race the header if nothing stops it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string header = ReportCsvHeader();
    ASSERT_EQ(::write(other, header.data(), header.size()), ssize_t(header.size()));
    ::flock(other, LOCK_UN);
    opener.join();
    ::close(other);
    ASSERT_TRUE(report) << error;
    ASSERT_TRUE(report->Write(Converted(), error)) << error;
    EXPECT_EQ(Read(path), header + ReportCsvRow(Converted()));
}

// A file whose last line is torn (a run ended mid-write) gets the next
// record on a line of its own, in either form; a whole last line is kept
// as it is.
TEST_F(ReportFileTest, ARecordStartsOnANewLine)
{
    const struct {
        const char *name;
        ReportKind kind;
        std::string before;
        std::string separator;
    } cases[] = {
        {"torn.jsonl", ReportKind::JsonLines, "{\"run\":\"x\",\"pa", "\n"},
        {"whole.jsonl", ReportKind::JsonLines, "{}\n", ""},
        {"torn.csv", ReportKind::Csv, ReportCsvHeader() + "2027,a.d", "\n"},
    };
    for (const auto &c : cases) {
        const std::filesystem::path path = dir_ / c.name;
        std::ofstream(path, std::ios::binary) << c.before;
        std::string error;
        std::unique_ptr<ReportFile> report = ReportFile::Open(path, c.kind, error);
        ASSERT_TRUE(report) << error;
        ASSERT_TRUE(report->Write(Converted(), error)) << error;
        report.reset();
        const std::string line =
            c.kind == ReportKind::Csv ? ReportCsvRow(Converted()) : ReportJsonLine(Converted());
        EXPECT_EQ(Read(path), c.before + c.separator + line) << c.name;
    }
}

} // namespace
} // namespace pfs::records
