/*
 * Writes a report with the program's own CSV and JSON-lines writers, reads it back with
 * ReadEarlierOutcomes, and asks the lookup made by EarlierOutcomeOf about single items. The same
 * records and the same expectations serve both forms, so the two must agree. An answer without a
 * value means that the report does not settle the item.
 */
#include "convert/earlier_outcomes.h"
#include "records/report_format.h"
#include "tests/support/scratch_folder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace pfs::convert {
namespace {
namespace fs = std::filesystem;

records::FileRecord Record(const std::string &path,
                           const std::string &outcome,
                           std::optional<std::string> output,
                           std::optional<uint64_t> damageOffset = std::nullopt,
                           std::optional<std::string> reason = std::nullopt)
{
    records::FileRecord r;
    // The same run for all records, so their order in the file is all that makes one later than
    // another.
    r.run = "20270104T100000Z-1";
    r.path = path;
    r.outcome = outcome;
    r.output = std::move(output);
    r.damageOffset = damageOffset;
    r.reason = std::move(reason);
    return r;
}

// Sets the input and the output, the pair by which the lookup finds a record.
BatchItem Item(const std::string &input, const std::string &output)
{
    BatchItem item;
    item.input = input;
    item.output = output;
    return item;
}

// Each form of the report, as the report's own writer makes it, read back:
// the last record of an input and output says what it is, names come back
// as bytes (a newline, a leading '=' that CSV escapes, a comma), and a line
// torn by a full disk is passed over, and one whose fate is unknown settles
// nothing.
TEST(EarlierOutcomes, TheLastRecordOfEachOutputInEitherFormOfTheReport)
{
    pfs::test::ScratchFolder scratch{"pfs_earlier_"};
    // Several inputs have two records, the later one differing in what it does to the earlier. For
    // b, a failure naming the same output cancels "converted"; for c, a failure without an output
    // leaves it standing; for f, an unknown fate cancels it even without an output.
    const std::vector<records::FileRecord> written = {
        Record("in/a.doc", "converted", "out/a.txt"),
        Record("in/a.doc", "damaged", "out/a.txt", 1200, "the data ends before the end"),
        Record("in/b.doc", "converted", "out/b.txt"),
        Record("in/b.doc", "failed", "out/b.txt", std::nullopt, "would overwrite out/b.txt"),
        Record("in/c.doc", "converted", "out/c.txt"),
        Record("in/c.doc", "failed", std::nullopt, std::nullopt, "changed during conversion"),
        Record("in/new\nline.doc", "converted", "out/new\nline.txt"),
        Record("in/=cmd,x.doc", "converted", "out/=cmd,x.txt"),
        Record("in/d.doc", "not-pfs", std::nullopt),
        // A distributed run that lost the task: read again, not taken as
        // the converted it was before.
        Record("in/f.doc", "converted", "out/f.txt"),
        Record("in/f.doc", "unknown", std::nullopt, std::nullopt, "the run lost its task"),
    };
    for (const records::ReportKind kind :
         {records::ReportKind::JsonLines, records::ReportKind::Csv}) {
        const bool csv = kind == records::ReportKind::Csv;
        const fs::path report = scratch.Path() / (csv ? "r.csv" : "r.jsonl");
        {
            // The inner block closes the stream, so that the whole report is on disk before it is
            // read back.
            std::ofstream out(report, std::ios::binary);
            if (csv) {
                out << records::ReportCsvHeader();
            }
            for (const records::FileRecord &r : written) {
                out << (csv ? records::ReportCsvRow(r) : records::ReportJsonLine(r));
            }
            // Half of a valid record with no line end, as the last thing in the file. Had it been
            // accepted, e.doc would be found as converted.
            const std::string torn =
                csv ? records::ReportCsvRow(Record("in/e.doc", "converted", "out/e.txt"))
                    : records::ReportJsonLine(Record("in/e.doc", "converted", "out/e.txt"));
            out << torn.substr(0, torn.size() / 2);
        }
        const auto earlier = EarlierOutcomeOf(ReadEarlierOutcomes(report.string()));
        struct Case {
            const char *input, *output;
            std::optional<Outcome> outcome;
            std::optional<uint64_t> damageOffset;
        };
        // The second case asks for a.doc with another output and must find nothing, as a record
        // holds only for the output it names. d.doc has a record, but one with no output, so it is
        // not settled either.
        for (const Case &c : std::vector<Case>{
                 {"in/a.doc", "out/a.txt", Outcome::Damaged, 1200},
                 {"in/a.doc", "elsewhere/a.txt", std::nullopt, std::nullopt},
                 {"in/b.doc", "out/b.txt", std::nullopt, std::nullopt},
                 {"in/c.doc", "out/c.txt", Outcome::Converted, std::nullopt},
                 {"in/new\nline.doc", "out/new\nline.txt", Outcome::Converted, std::nullopt},
                 {"in/=cmd,x.doc", "out/=cmd,x.txt", Outcome::Converted, std::nullopt},
                 {"in/d.doc", "out/d.txt", std::nullopt, std::nullopt},
                 {"in/e.doc", "out/e.txt", std::nullopt, std::nullopt},
                 {"in/f.doc", "out/f.txt", std::nullopt, std::nullopt},
             }) {
            const std::optional<ConversionResult> found = earlier(Item(c.input, c.output));
            // Stops the test on a mismatch, so the outcome below is read only where one is
            // expected and found.
            ASSERT_EQ(found.has_value(), c.outcome.has_value())
                << c.input << (csv ? " csv" : " jsonl");
            if (found) {
                EXPECT_EQ(found->outcome, *c.outcome) << c.input;
                EXPECT_EQ(found->damageOffset, c.damageOffset) << c.input;
            }
        }
        EXPECT_EQ(earlier(Item("in/a.doc", "out/a.txt"))->reason, "the data ends before the end");
    }
    // A report that does not exist gives a lookup that finds nothing, not an error.
    EXPECT_FALSE(EarlierOutcomeOf(ReadEarlierOutcomes((scratch.Path() / "none.jsonl").string()))(
        Item("in/a.doc", "out/a.txt")));
}

} // namespace
} // namespace pfs::convert
