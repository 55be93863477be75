// pfsconv --report, --skip-existing and --keep-extension end to end: one
// record per input with exactly the report's fields, JSON Lines and CSV,
// names that are not plain text, a report that cannot be opened, and an
// interrupted batch finished by running the same command again.
#include "archive_fixture.h"
#include "digest/sha256.h"
#include "records/name_encoding.h"

#include <nlohmann/json.hpp>
#include <regex>

namespace pfs::test {
namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Keys() is compared with this list as a whole, so order counts as well as presence. The CSV test
// spells out the same columns in the same order: a new field has to go into this list, that header
// and the row pattern there.
const std::vector<std::string> kFields = {"run",           "path",          "path_encoded",
                                          "size",          "sha256",        "format_id",
                                          "format",        "puid",          "outcome",
                                          "damage_offset", "unreadable",    "recovered_bytes",
                                          "reason",        "output",        "output_encoded",
                                          "output_size",   "output_sha256", "seconds",
                                          "container",     "inner_path",    "partition_offset",
                                          "inode",         "allocated",     "carved",
                                          "byte_runs"};

// Each line has to be a complete JSON value, as parse throws otherwise. A record cut off in the
// middle, or an empty line between two records, therefore fails the test that reads it.
std::vector<json> JsonLines(const std::string &text)
{
    std::vector<json> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) {
        lines.push_back(json::parse(line));
    }
    return lines;
}

// Gives the keys in the order they stand in the record, which holds because json is the ordered
// variant here. The default nlohmann type would sort them and hide a changed order.
std::vector<std::string> Keys(const json &object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) {
        keys.push_back(it.key());
    }
    return keys;
}

// Adds a digest to compare records with the files on disk, and an input that is recognised but
// ends too early.
class ArchiveReport : public ArchiveTest {
  protected:
    std::string Sha(const fs::path &path)
    {
        std::string error;
        return digest::DigestFile(path.string(), error)->sha256;
    }
    // The examples' First Choice 3.0 letter cut short: damaged.
    void Damaged(const std::string &name)
    {
        // The length of 1300 is also the upper bound for damage_offset in the first test below, so
        // the two have to change together.
        File(name, Read(fs::path(PFS_EXAMPLES_DIR) / "first_choice_3.doc").substr(0, 1300));
    }
};

TEST_F(ArchiveReport, EveryInputGetsOneRecordWithExactlyTheNamedFields)
{
    Copy(fs::path(PFS_EXAMPLES_DIR) / "write_b.doc", "in/write_b.doc");
    Copy(fs::path(PFS_EXAMPLES_DIR) / "writing_assistant.doc", "in/wa.doc");
    Damaged("in/cut.doc");
    File("in/notes.txt", "not a document\n");
    // Five inputs cover the outcomes converted (twice), damaged, not-pfs and failed. With two jobs
    // the order of the records is not fixed, so they are looked up by path further down.
    RunResult r =
        RunPfsconv({"-t", "html", "-j", "2", "-o", "out/", "--report", "r.jsonl", "in/write_b.doc",
                    "in/wa.doc", "in/cut.doc", "in/notes.txt", "in/gone.doc"},
                   run);
    EXPECT_EQ(r.status, 1) << r.err; // damaged, not PFS, missing
    const std::vector<json> records = JsonLines(ReadHere("r.jsonl"));
    ASSERT_EQ(records.size(), 5u) << ReadHere("r.jsonl");
    std::map<std::string, json> byPath;
    for (const json &rec : records) {
        // Each record carries the full set of fields, whatever its outcome. What does not apply is
        // null and not left out.
        EXPECT_EQ(Keys(rec), kFields);
        EXPECT_EQ(rec["run"], records[0]["run"]); // one id for the run
        EXPECT_TRUE(
            std::regex_match(rec["run"].get<std::string>(), std::regex(R"(\d{8}T\d{6}Z-\d+)")))
            << rec["run"];
        EXPECT_EQ(rec["path_encoded"], false);
        EXPECT_EQ(rec["output_encoded"], false);
        EXPECT_TRUE(rec["seconds"].is_number() && rec["seconds"].get<double>() >= 0);
        byPath[rec["path"]] = rec;
    }
    const json b = byPath["in/write_b.doc"];
    EXPECT_EQ(b["size"], fs::file_size(dir / "in/write_b.doc"));
    EXPECT_EQ(b["sha256"], Sha(dir / "in/write_b.doc"));
    EXPECT_EQ(b["format_id"], 1013);
    EXPECT_EQ(b["format"], "PFS: WRITE B");
    EXPECT_EQ(b["puid"], "fmt/1414");
    EXPECT_EQ(b["outcome"], "converted");
    // Comparing with nullptr asks for a JSON null.
    EXPECT_EQ(b["damage_offset"], nullptr);
    EXPECT_EQ(b["reason"], nullptr);
    EXPECT_EQ(b["output"], "out/write_b.html");
    EXPECT_EQ(b["output_size"], fs::file_size(dir / "out/write_b.html"));
    EXPECT_EQ(b["output_sha256"], Sha(dir / "out/write_b.html"));

    const json wa = byPath["in/wa.doc"];
    EXPECT_EQ(wa["format_id"], 1016);
    // The report leaves this field null, while --identify --puid prints pfsfilter/1016 for the
    // same format.
    EXPECT_EQ(wa["puid"], nullptr); // PRONOM has no entry
    EXPECT_EQ(wa["outcome"], "converted");

    const json cut = byPath["in/cut.doc"];
    EXPECT_EQ(cut["outcome"], "damaged");
    EXPECT_EQ(cut["format_id"], 1058);
    EXPECT_TRUE(cut["damage_offset"].is_number_unsigned());
    // The damage cannot lie beyond the 1300 bytes that Damaged() kept.
    EXPECT_LE(cut["damage_offset"].get<uint64_t>(), 1300u);
    EXPECT_EQ(cut["reason"], "the data ends before the end of the document");
    EXPECT_EQ(cut["output"], "out/cut.html"); // what was read is written
    // The digest is that of the partial output as it lies on disk, so a damaged document's file
    // can be checked later like any other.
    EXPECT_EQ(cut["output_sha256"], Sha(dir / "out/cut.html"));

    const json notes = byPath["in/notes.txt"];
    EXPECT_EQ(notes["outcome"], "not-pfs");
    EXPECT_EQ(notes["format_id"], nullptr);
    EXPECT_EQ(notes["output"], nullptr);
    EXPECT_EQ(notes["output_size"], nullptr);
    // "not a document" is 14 bytes, and the line feed makes 15. An input that is no document still
    // has its size recorded.
    EXPECT_EQ(notes["size"], 15);

    // A missing input gets a record too, so the number of records equals the number of inputs.
    // With nothing read, size and digest are null.
    const json gone = byPath["in/gone.doc"];
    EXPECT_EQ(gone["outcome"], "failed");
    EXPECT_EQ(gone["size"], nullptr);
    EXPECT_EQ(gone["sha256"], nullptr);
    EXPECT_EQ(gone["reason"], "no such file or folder");
}

TEST_F(ArchiveReport, CsvHasAHeaderOnlyWhenCreatedAndIsAppendedTo)
{
    Copy(fs::path(PFS_EXAMPLES_DIR) / "write_a.doc", "a.doc");
    const std::string header =
        "run,path,path_encoded,size,sha256,format_id,format,puid,outcome,damage_offset,"
        "unreadable,recovered_bytes,reason,"
        "output,output_encoded,output_size,output_sha256,seconds,container,inner_path,"
        "partition_offset,inode,allocated,carved,byte_runs\n";
    // The upper-case extension is deliberate input: R.CSV must be taken as CSV just as .csv is.
    RunResult r = RunPfsconv({"-o", "a.txt", "--report", "R.CSV", "a.doc"}, run);
    ASSERT_EQ(r.status, 0) << r.err;
    // a.txt exists since the first run, so --force is given to write it again. The report is the
    // same file and must grow by one row.
    r = RunPfsconv({"--force", "-o", "a.txt", "--report", "R.CSV", "a.doc"}, run);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string csv = ReadHere("R.CSV");
    ASSERT_TRUE(csv.starts_with(header)) << csv;
    // The search starts at 1 to step over the header at 0. Any further hit would be a header
    // written by the second run.
    EXPECT_EQ(csv.find(header, 1), std::string::npos); // once
    std::vector<std::string> rows;
    std::stringstream s(csv.substr(header.size()));
    for (std::string row; std::getline(s, row);) {
        rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 2u);
    // Null fields are empty between their commas: after converted comes an empty damage_offset,
    // then [] for an unreadable list without entries. The seven commas at the end introduce the
    // seven fields from container to byte_runs, all empty for a plain file.
    const std::regex row(
        R"(\d{8}T\d{6}Z-\d+,a\.doc,false,\d+,[0-9a-f]{64},1012,PFS: WRITE A,)"
        R"(fmt/1414,converted,,\[\],\d+,,a\.txt,false,\d+,[0-9a-f]{64},\d+\.\d{6},,,,,,,)");
    for (const std::string &line : rows) {
        EXPECT_TRUE(std::regex_match(line, row)) << line;
    }
    // The id is the text before the first comma. Both runs have the same SOURCE_DATE_EPOCH, so
    // that moment alone cannot make the ids differ.
    EXPECT_NE(rows[0].substr(0, rows[0].find(',')), rows[1].substr(0, rows[1].find(',')))
        << "each run has its own id";

    // An existing empty report gets the header.
    File("empty.csv", "");
    // What decides about the header is whether the report has content, not whether the file
    // exists.
    r = RunPfsconv({"--force", "-o", "a.txt", "--report", "empty.csv", "a.doc"}, run);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadHere("empty.csv").starts_with(header));
}

TEST_F(ArchiveReport, AReportThatCannotBeOpenedEndsTheRunBeforeAnyConversion)
{
    Copy(fs::path(PFS_EXAMPLES_DIR) / "write_a.doc", "a.doc");
    // A folder in the report's place cannot be opened for writing. The second case fails
    // differently, as its parent folders do not exist.
    fs::create_directory(dir / "r.jsonl");
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-o", "out/", "--report", "r.jsonl", "a.doc"},
          std::vector<std::string>{"-o", "a.txt", "--report", "no/such/r.csv", "a.doc"}}) {
        RunResult r = RunPfsconv(args, run);
        EXPECT_EQ(r.status, 1) << r.err;
        // In both argument lists index 3 is the report's path, so the message must name the report
        // and not the document.
        EXPECT_NE(r.err.find(args[3] + ": "), std::string::npos) << r.err;
        // a.doc is a good document, so an output here would mean that converting had begun before
        // the report was opened.
        EXPECT_FALSE(fs::exists(dir / "out/a.txt"));
        EXPECT_FALSE(fs::exists(dir / "a.txt"));
    }
}

TEST_F(ArchiveReport, NamesThatAreNotPlainTextMapBackToTheirBytes)
{
    // A line feed, CSV's own special characters, bytes that are not UTF-8, and a '%' that must not
    // be taken for the start of an encoded byte.
    const std::vector<std::string> names = {"new\nline.doc", "quote\",comma.doc",
                                            "cp437\x84\xFF.doc", "100%.doc"};
    std::vector<std::string> args = {"-o", "out/", "--report", "r.jsonl"};
    for (const std::string &n : names) {
        Copy(fs::path(PFS_EXAMPLES_DIR) / "write_b.doc", n);
        args.push_back(n);
    }
    RunResult r = RunPfsconv(args, run);
    ASSERT_EQ(r.status, 0) << r.err;
    // The jobs finish in any order: each record is found by its name's bytes.
    std::map<std::string, json> byName;
    for (const json &rec : JsonLines(ReadHere("r.jsonl"))) {
        const std::string path = rec["path"];
        // The flag decides whether to decode. "100%.doc" is recorded as it is with false; a reader
        // that decoded regardless of the flag would treat its '%' as an escape.
        byName[rec["path_encoded"] == true ? records::DecodeName(path) : path] = rec;
    }
    ASSERT_EQ(byName.size(), names.size());
    for (const std::string &name : names) {
        ASSERT_EQ(byName.count(name), 1u) << name;
        const json &rec = byName[name];
        const std::string output = rec["output"];
        // Dropping 4 characters removes ".doc". The output's name has its own flag and is decoded
        // by the same rule.
        EXPECT_EQ(rec["output_encoded"] == true ? records::DecodeName(output) : output,
                  "out/" + name.substr(0, name.size() - 4) + ".txt");
    }
    EXPECT_EQ(byName[names[0]]["path"], "new%0Aline.doc");
    EXPECT_EQ(byName[names[0]]["output"], "out/new%0Aline.txt");
    EXPECT_EQ(byName[names[1]]["path_encoded"], false);
    // Only the two bytes outside UTF-8 are replaced, 0x84 by %84 and 0xFF by %FF; the letters and
    // digits around them stay readable.
    EXPECT_EQ(byName[names[2]]["path"], "cp437%84%FF.doc");
    EXPECT_EQ(byName[names[3]]["path"], "100%.doc"); // plain text: '%' as it is
    EXPECT_EQ(byName[names[3]]["path_encoded"], false);

    // The same in CSV: one line per record, the quoted name kept.
    r = RunPfsconv({"--skip-existing", "-o", "out/", "--report", "r.csv", names[0], names[1]}, run);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string csv = ReadHere("r.csv");
    // Three line feeds are the header and two records. The one inside the first name must not add
    // a fourth.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << csv;
    EXPECT_NE(csv.find(",new%0Aline.doc,true,"), std::string::npos) << csv;
    // CSV doubles the quote and puts the field in quotes, which also protects the comma. The name
    // is plain text, so the flag stays false.
    EXPECT_NE(csv.find(",\"quote\"\",comma.doc\",false,"), std::string::npos) << csv;
}

TEST_F(ArchiveReport, AnInterruptedBatchIsFinishedByTheSameCommandWithSkipExisting)
{
    run.module = FAKE_MODULE;
    for (const char *name : {"a", "b", "d", "e", "f"}) {
        // The text is built from pointer and length. Both temporaries live until the end of the
        // full expression, so data() is still valid while the string copies it.
        File(std::string("in/") + name + ".doc",
             std::string(reinterpret_cast<const char *>(ScriptDocument("Text.$").data()),
                         ScriptDocument("Text.$").size()));
    }
    // The user presses Ctrl-C while c.doc is converted (the fake module
    // raises SIGINT in the middle of it).
    const std::vector<uint8_t> interrupting = ScriptDocument("One.Two%.Three.$");
    File("in/c.doc", std::string(interrupting.begin(), interrupting.end()));
    // A single job makes the count certain: a and b are done when c is interrupted, and c, d, e
    // and f are the four left. With more jobs, others could be finished or under way at that
    // moment.
    const std::vector<std::string> command = {
        "-j", "1", "-r", "-o", "out", "--report", "r.jsonl", "--skip-existing", "in"};
    RunResult r = RunPfsconv(command, run);
    // 130 is 128 plus 2, the number of SIGINT, as shells report a program ended by it.
    EXPECT_EQ(r.status, 130);
    EXPECT_NE(r.err.find("pfsconv: interrupted: 6 found, 2 done, 4 left"), std::string::npos)
        << r.err;
    // Only a and b have a record. c was begun but gets none, so the report does not claim an
    // outcome for it.
    const size_t firstRun = JsonLines(ReadHere("r.jsonl")).size();
    EXPECT_EQ(firstRun, 2u);
    EXPECT_FALSE(fs::exists(dir / "out/c.txt")); // never half-written

    // The same script without '%', so the unchanged command now gets through c.doc.
    const std::vector<uint8_t> whole = ScriptDocument("One.Two.Three.$");
    File("in/c.doc", std::string(whole.begin(), whole.end()));
    r = RunPfsconv(command, run);
    EXPECT_EQ(r.status, 0) << r.err;
    // The two the first run converted are recorded converted again, their
    // outputs left as they are.
    EXPECT_NE(
        r.err.find("6 files: 6 converted, 0 damaged, 0 not PFS documents, 0 skipped, 0 failed"),
        std::string::npos)
        << r.err;

    // converted counts the records without a reason, which are the real conversions; perRun counts
    // all records by run and path. Over both runs there are eight: a and b first, then a and b
    // again with "its output exists", and c to f converted.
    std::map<std::string, int> converted;
    std::map<std::string, std::map<std::string, int>> perRun;
    for (const json &rec : JsonLines(ReadHere("r.jsonl"))) {
        ++perRun[rec["run"]][rec["path"]];
        EXPECT_EQ(rec["outcome"], "converted");
        if (rec["reason"].is_null()) {
            ++converted[rec["path"]];
        } else {
            EXPECT_EQ(rec["reason"], "its output exists");
        }
    }
    ASSERT_EQ(perRun.size(), 2u);
    for (const auto &[id, paths] : perRun) {
        for (const auto &[path, count] : paths) {
            // Within one run a path may appear once. Across the runs a and b appear twice, which
            // is why the count is kept per run.
            EXPECT_EQ(count, 1) << path << " in run " << id;
        }
    }
    for (const char *name : {"a", "b", "c", "d", "e", "f"}) {
        const std::string in = std::string("in/") + name + ".doc";
        // Each document was really converted once over the two runs: nothing was left out and
        // nothing done twice.
        EXPECT_EQ(converted[in], 1) << in;
        EXPECT_TRUE(fs::exists(dir / "out" / (std::string(name) + ".txt"))) << name;
    }
    // Each '.' of the script ends a line. All three lines are there, so the output comes from a
    // complete second conversion.
    EXPECT_EQ(ReadHere("out/c.txt"), "One\nTwo\nThree\n");
}

// A rerun with --skip-existing records each document as the first run did,
// a damaged one damaged (exit 1), with its output as it is on disk: from the
// last record of it in the same report (JSON Lines or CSV), or, into a
// report of its own, read again.
TEST_F(ArchiveReport, ARerunRecordsWhatTheFirstRunFound)
{
    Copy(fs::path(PFS_EXAMPLES_DIR) / "write_b.doc", "in/whole.doc");
    Damaged("in/cut.doc");
    // The first two pairs append to the report that already holds the first run's records. The
    // third names a new report, where no earlier record can be found.
    for (const auto &[first, second] : std::vector<std::pair<std::string, std::string>>{
             {"a.jsonl", "a.jsonl"}, {"b.csv", "b.csv"}, {"c.jsonl", "d.jsonl"}}) {
        // Each pair starts without outputs, so that its first run really converts and does not
        // meet the files of the pair before.
        fs::remove_all(dir / "out");
        RunResult r = RunPfsconv({"-r", "-o", "out", "--report", first, "in"}, run);
        ASSERT_EQ(r.status, 1) << r.err;
        r = RunPfsconv({"--skip-existing", "-r", "-o", "out", "--report", second, "in"}, run);
        EXPECT_EQ(r.status, 1) << second << ": " << r.err;
        EXPECT_NE(r.err.find("in/cut.doc: the data ends before the end of the document"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("2 files: 1 converted, 1 damaged, 0 not PFS documents, 0 skipped"),
                  std::string::npos)
            << r.err;
        // For CSV the exit status and the messages are the whole check, since JsonLines reads
        // JSON.
        if (second.ends_with(".csv")) {
            continue;
        }
        std::map<std::string, json> firstRun, rerun;
        for (const json &rec : JsonLines(ReadHere(first))) {
            // emplace keeps what is already there, while the assignment in the next loop replaces
            // it. With a shared report, which holds two records for each path, this yields the
            // first run's record here and the rerun's there.
            firstRun.emplace(rec["path"], rec); // the first record of each
        }
        for (const json &rec : JsonLines(ReadHere(second))) {
            rerun[rec["path"]] = rec; // the last
        }
        EXPECT_EQ(rerun["in/whole.doc"]["outcome"], "converted");
        EXPECT_EQ(rerun["in/whole.doc"]["reason"], "its output exists");
        EXPECT_EQ(rerun["in/cut.doc"]["outcome"], "damaged");
        // Shows that the rerun wrote a record of its own. Without this, a shared report could give
        // the same record on both sides and the field comparisons below would prove nothing.
        EXPECT_NE(rerun["in/cut.doc"]["run"], firstRun["in/cut.doc"]["run"]);
        for (const char *field :
             {"damage_offset", "output", "output_size", "output_sha256", "sha256"}) {
            EXPECT_EQ(rerun["in/cut.doc"][field], firstRun["in/cut.doc"][field]) << field;
            EXPECT_EQ(rerun["in/whole.doc"][field], firstRun["in/whole.doc"][field]) << field;
        }
    }
}

TEST_F(ArchiveReport, SkipExistingInASingleConversionLeavesTheFileAlone)
{
    Copy(fs::path(PFS_EXAMPLES_DIR) / "write_a.doc", "a.doc");
    // This text could not come from converting a.doc, so finding it afterwards shows that the file
    // was not written again.
    File("a.txt", "kept");
    RunResult r =
        RunPfsconv({"--skip-existing", "-o", "a.txt", "--report", "r.jsonl", "a.doc"}, run);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadHere("a.txt"), "kept");
    const std::vector<json> records = JsonLines(ReadHere("r.jsonl"));
    ASSERT_EQ(records.size(), 1u);
    // The outcome is skipped here, whereas the batch reruns above record converted with the reason
    // "its output exists". The record still names the output that stood in the way.
    EXPECT_EQ(records[0]["outcome"], "skipped");
    EXPECT_EQ(records[0]["output"], "a.txt");
}

TEST_F(ArchiveReport, KeepExtensionKeepsDosNamesThatDifferOnlyThereApart)
{
    Copy(fs::path(PFS_EXAMPLES_DIR) / "write_a.doc", "in/LETTER.DOC");
    Copy(fs::path(PFS_EXAMPLES_DIR) / "prowrite_1.doc", "in/LETTER.PW");
    // Both documents lead to out/LETTER.txt. LETTER.DOC comes first and gets the name; LETTER.PW
    // is refused rather than written over it, and the run ends with 1.
    RunResult r = RunPfsconv({"-r", "-o", "out", "in"}, run);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("in/LETTER.PW: would overwrite out/LETTER.txt, the output of "
                         "in/LETTER.DOC"),
              std::string::npos)
        << r.err;
    // The new extension is added after the old one, so the two names stay apart. A folder of its
    // own keeps the first run's output out of the picture.
    r = RunPfsconv({"--keep-extension", "-t", "html", "-r", "-o", "kept", "in"}, run);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "kept/LETTER.DOC.html"));
    EXPECT_TRUE(fs::exists(dir / "kept/LETTER.PW.html"));
}

} // namespace
} // namespace pfs::test
