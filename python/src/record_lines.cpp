/*
 * Gives Python the converter's own record code, so that records made or merged there are written
 * exactly as pfsconv writes them. A record travels as a dict with the report's field names;
 * RecordOf turns it into a FileRecord, which report_line formats and ReportFile.write appends.
 * task_record goes the other way, from plain facts to a dict. The summary, exit status and message
 * functions fill the converter's structures and let its code decide the result.
 */
#include "python/src/record_lines.h"

#include "convert/batch_run.h"
#include "convert/exit_status.h"
#include "convert/item_record.h"
#include "convert/report_place.h"
#include "digest/sha256.h"
#include "family/format_family.h"
#include "python/src/text.h"
#include "records/name_encoding.h"
#include "records/report_file.h"
#include "records/report_format.h"

#include <optional>
#include <pybind11/stl.h>
#include <string>

namespace py = pybind11;

namespace pfs::python {
namespace {

// A missing key and a None are the same: both give an empty optional, and the caller picks the
// default if there is one. A value of the wrong type is not skipped; the cast raises.
template <typename T> std::optional<T> Field(const py::dict &record, const char *name)
{
    if (!record.contains(name) || record[name].is_none()) {
        return std::nullopt;
    }
    return record[name].cast<T>();
}

// A name field as the report's bytes: the record holds the name as written
// (percent-encoded where it says so), which DecodeName undoes.
std::optional<std::string> NameField(const py::dict &record, const char *name, const char *flag)
{
    // The flag decides, not the look of the text. With the flag true, "a%FFb" becomes the three
    // bytes a, 0xFF, b; with it false or missing, the same text is kept as a name that really
    // contains a percent sign.
    std::optional<std::string> text = Field<std::string>(record, name);
    if (text && Field<bool>(record, flag).value_or(false)) {
        return records::DecodeName(*text);
    }
    return text;
}

// Rebuilds the record from its dict. Fields that are optional in FileRecord stay unset when the
// dict lacks them, so a size of 0 and an unknown size remain different; the others get the
// defaults given here.
records::FileRecord RecordOf(const py::dict &d)
{
    records::FileRecord r;
    r.run = Field<std::string>(d, "run").value_or("");
    // A file inside a disk image is named IMAGE#PATH, escaped already (a
    // '#' in a name as %23): written as it is, not decoded and encoded again.
    r.pathEscaped = Field<std::string>(d, "container").has_value();
    // Decoding a name such as disk.img#A%23B would turn %23 into a second '#', and the border
    // between image and inner path would be lost. Names outside an image go through NameField, so
    // that writing the record encodes their bytes anew.
    r.path = r.pathEscaped ? Field<std::string>(d, "path").value_or("")
                           : NameField(d, "path", "path_encoded").value_or("");
    r.size = Field<uint64_t>(d, "size");
    r.sha256 = Field<std::string>(d, "sha256");
    r.formatId = Field<int>(d, "format_id");
    r.format = Field<std::string>(d, "format");
    r.puid = Field<std::string>(d, "puid");
    // A record without an outcome counts as failed, so it cannot pass for a converted file.
    r.outcome = Field<std::string>(d, "outcome").value_or("failed");
    r.damageOffset = Field<uint64_t>(d, "damage_offset");
    // Tested by hand and not through Field, as the items are sequences of mixed types that need to
    // be taken apart.
    if (d.contains("unreadable") && !d["unreadable"].is_none()) {
        for (const py::handle &item : d["unreadable"]) {
            // The handle is borrowed from the list, so the sequence takes a reference of its own.
            // A tuple and a list, as JSON gives, both work here.
            const py::sequence u = py::reinterpret_borrow<py::sequence>(item);
            records::UnreadableRange range;
            range.offset = u[0].cast<uint64_t>();
            range.length = u[1].cast<uint64_t>();
            range.reason = u[2].cast<std::string>();
            // The fourth item is optional. [512, 1024, "read error"] gives offset 512, length 1024
            // and no image offset; a None in fourth place means the same.
            if (u.size() > 3 && !u[3].is_none()) {
                range.imageOffset = u[3].cast<uint64_t>();
            }
            r.unreadable.push_back(std::move(range));
        }
    }
    r.recoveredBytes = Field<uint64_t>(d, "recovered_bytes");
    r.reason = Field<std::string>(d, "reason");
    r.output = NameField(d, "output", "output_encoded");
    r.outputSize = Field<uint64_t>(d, "output_size");
    r.outputSha256 = Field<std::string>(d, "output_sha256");
    r.seconds = Field<double>(d, "seconds").value_or(0.0);
    // The container field alone marks a file inside an image. Without it, inner_path, inode,
    // byte_runs and the other fields read in this block are ignored.
    if (std::optional<std::string> container = Field<std::string>(d, "container")) {
        records::ImagePlace place;
        place.container = *container;
        place.innerPath = Field<std::string>(d, "inner_path").value_or("");
        place.partitionOffset = Field<uint64_t>(d, "partition_offset").value_or(0);
        place.inode = Field<uint64_t>(d, "inode").value_or(0);
        // A file is taken as allocated and not carved unless the record says otherwise.
        place.allocated = Field<bool>(d, "allocated").value_or(true);
        place.carved = Field<bool>(d, "carved").value_or(false);
        if (d.contains("byte_runs") && !d["byte_runs"].is_none()) {
            for (const py::handle run : d["byte_runs"]) {
                const py::sequence pair = py::reinterpret_borrow<py::sequence>(run);
                // Each run is read as a pair of whole numbers by position, and the order of the
                // runs is kept.
                place.byteRuns.emplace_back(pair[0].cast<uint64_t>(), pair[1].cast<uint64_t>());
            }
        }
        // The names were taken from a record, where they stand in written form, so they are marked
        // as such, in line with pathEscaped above.
        place.namesWritten = true;
        r.image = std::move(place);
    }
    return r;
}

} // namespace

void RegisterRecordLines(py::module_ &m)
{
    // Returns bytes and not str, because a decoded name may hold bytes that are not valid text in
    // any encoding Python would assume.
    m.def(
        "decode_name", [](const std::string &text) { return py::bytes(records::DecodeName(text)); },
        py::arg("text"),
        "decode_name(text: str) -> bytes\n\nThe bytes of a name that encode_name percent-encoded.");
    m.def(
        "encode_name",
        [](const py::bytes &name) {
            // The name is taken as bytes for the same reason. The flag returned beside the text
            // belongs in the record's path_encoded or output_encoded field, as NameField needs it
            // to undo the encoding.
            const records::EncodedName e = records::EncodeName(std::string(name));
            return py::make_tuple(e.text, e.encoded);
        },
        py::arg("name"),
        "encode_name(name: bytes) -> tuple[str, bool]\n\n"
        "A file name as the report writes it, and whether it was percent-encoded.");
    m.def(
        "report_line",
        [](const py::dict &record, bool csv) {
            // Both kinds of line start from the same FileRecord, so a record's defaults are the
            // same in JSON Lines and in CSV.
            const records::FileRecord r = RecordOf(record);
            return csv ? records::ReportCsvRow(r) : records::ReportJsonLine(r);
        },
        py::arg("record"), py::arg("csv") = false,
        "report_line(record: dict, csv: bool = False) -> str\n\n"
        "One line of pfsconv's per-file report (JSON Lines, or a CSV row) for a record\n"
        "with the report's field names.");
    m.def(
        "task_record",
        [](const std::string &run, const py::bytes &path, const std::string &outcome,
           const std::optional<std::string> &reason, double seconds, std::optional<int> formatId,
           std::optional<uint64_t> size, bool readInput, bool digests, bool escaped) {
            convert::ConversionResult result;
            // An outcome name the converter does not know is recorded as Failed and raises
            // nothing, so a document still gets its record.
            result.outcome = convert::OutcomeOfName(outcome).value_or(convert::Outcome::Failed);
            result.reason = reason.value_or("");
            // The format is set only when an id is given and the family table has it. Otherwise
            // the result keeps no format, where the fallback entry used by MakeFormat would name
            // one that was not found.
            if (const family::Format *f = formatId ? family::FindFormat(*formatId) : nullptr) {
                result.format = host::Format{f->id, f->name};
            }
            convert::ItemFacts facts;
            facts.seconds = seconds;
            if (size) {
                // Only the size is known at this point; the hash part of the digest is left empty.
                facts.input = digest::FileDigest{*size, {}};
            }
            // This is the converter's RecordOf, not the one above that reads a dict. Reading the
            // input is switched off for an escaped path even if read_input is true, because
            // IMAGE#PATH is a label and not a file that could be opened.
            const records::FileRecord r = convert::RecordOf(
                result, facts,
                {run, std::string(path), std::nullopt, digests, readInput && !escaped, escaped});
            // The record is written as a report line and parsed back, so the dict has the field
            // names and encodings of the report itself and can be passed to report_line or
            // ReportFile.write unchanged.
            return py::module_::import("json").attr("loads")(
                LenientText(records::ReportJsonLine(r)));
        },
        py::arg("run"), py::arg("path"), py::arg("outcome"), py::arg("reason") = py::none(),
        py::arg("seconds") = 0.0, py::arg("format_id") = py::none(), py::arg("size") = py::none(),
        py::arg("read_input") = false, py::arg("digests") = true, py::arg("escaped") = false,
        "task_record(run, path: bytes, outcome, reason=None, seconds=0.0, format_id=None,\n"
        "            size=None, read_input=False, digests=True, escaped=False) -> dict\n\n"
        "pfsconv's report record of a document that the distributed batch ended itself (a\n"
        "timeout, a failed task, a file the plan refused), made by the converter's record\n"
        "code, with no output: the input's size as given, or with read_input its size and\n"
        "SHA-256 read from the file (digests=False: its size alone). escaped: path is a\n"
        "name inside a disk image (IMAGE#PATH), written as it is and never read.");
    // The report file as pfsconv appends to it: a line per record, under a
    // lock, whole or not at all; for a batch that records as it goes.
    py::class_<records::ReportFile, std::unique_ptr<records::ReportFile>>(
        m, "ReportFile", "A report appended to as pfsconv appends to it (open_report).")
        .def(
            "write",
            [](records::ReportFile &report, const py::dict &record) {
                std::string error;
                if (!report.Write(RecordOf(record), error)) {
                    // The exception is set first because error_already_set takes over the pending
                    // Python error when it is constructed; this is how an OSError with the
                    // converter's own message reaches the caller.
                    PyErr_SetString(PyExc_OSError, error.c_str());
                    throw py::error_already_set();
                }
            },
            py::arg("record"),
            "write(record: dict) -> None\n\nAppends one record's line; OSError when it "
            "could not be written whole.");
    m.def(
        "open_report",
        [](const py::bytes &path) {
            const std::string name(path);
            // This text is used when the name's ending gives no report kind. In that case Open is
            // not called and nothing replaces it; when Open fails, it is given error to fill with
            // its reason.
            std::string error = "a report's name ends in .jsonl or .csv";
            const std::optional<records::ReportKind> kind = records::ReportKindOf(name);
            // ReportKindOf decides between JSON Lines and CSV by the name, so the file is not
            // opened or created for a name with another ending.
            std::unique_ptr<records::ReportFile> report =
                kind ? records::ReportFile::Open(name, *kind, error) : nullptr;
            if (!report) {
                PyErr_SetString(PyExc_OSError, error.c_str());
                throw py::error_already_set();
            }
            // Ownership passes to the Python object, whose class holds a unique_ptr, so the report
            // lives as long as that object does. No constructor is bound, which makes this the
            // only way to get one.
            return report;
        },
        py::arg("path"),
        "open_report(path: bytes) -> ReportFile\n\nOpens (creating) a report for appending, "
        "its CSV header written when it is empty.");
    m.def(
        "is_our_report",
        [](const py::bytes &path) { return convert::IsOurReport(std::string(path)); },
        py::arg("path"),
        "is_our_report(path: bytes) -> bool\n\nWhether the file is empty or begins as a "
        "report of ours.");
    m.def("report_csv_header", &records::ReportCsvHeader,
          "report_csv_header() -> str\n\nThe CSV report's header row.");
    m.def(
        "summary_text",
        [](size_t converted, size_t damaged, size_t notPfs, size_t skipped, size_t failed,
           bool interrupted, size_t unknown) {
            // The parameters follow the order of the Python signature, with unknown last because
            // it has a default. All are plain counts of one type, so the assignment by name here
            // is what keeps them from being mixed up.
            convert::BatchSummary s;
            s.converted = converted;
            s.unknown = unknown;
            s.damaged = damaged;
            s.notPfs = notPfs;
            s.skipped = skipped;
            s.failed = failed;
            s.interrupted = interrupted;
            return s.Text();
        },
        py::arg("converted"), py::arg("damaged"), py::arg("not_pfs"), py::arg("skipped"),
        py::arg("failed"), py::arg("interrupted") = false, py::arg("unknown") = 0,
        "summary_text(converted, damaged, not_pfs, skipped, failed, interrupted=False, "
        "unknown=0) -> str\n\n"
        "pfsconv's summary line for these counts.");
    m.attr("EXIT_FILE_FAILED") = convert::kExitFileFailed;
    m.def(
        "exit_status",
        [](size_t damaged, size_t failed, bool namedNotPfs, bool interrupted, size_t unknown) {
            // Only the counts passed in are set; converted, notPfs and skipped keep the
            // structure's defaults. namedNotPfs is a flag of its own and not the not_pfs count of
            // summary_text.
            convert::BatchSummary s;
            s.damaged = damaged;
            s.unknown = unknown;
            s.failed = failed;
            s.namedNotPfs = namedNotPfs;
            s.interrupted = interrupted;
            return s.ExitStatus();
        },
        py::arg("damaged"), py::arg("failed"), py::arg("named_not_pfs"), py::arg("interrupted"),
        py::arg("unknown") = 0,
        "exit_status(damaged, failed, named_not_pfs, interrupted, unknown=0) -> int\n\n"
        "pfsconv's exit status for a batch with these counts.");
    m.def(
        "message_line",
        [](const py::dict &record, bool named) {
            convert::BatchItem item;
            // The same rule as in RecordOf: a container means the path is already escaped and must
            // be shown as it is, and any other path is decoded to its bytes first.
            item.escapedName = Field<std::string>(record, "container").has_value();
            item.input = item.escapedName ? Field<std::string>(record, "path").value_or("")
                                          : NameField(record, "path", "path_encoded").value_or("");
            item.named = named;
            convert::ConversionResult result;
            // As in task_record, a name the converter does not know becomes Failed.
            result.outcome =
                convert::OutcomeOfName(Field<std::string>(record, "outcome").value_or(""))
                    .value_or(convert::Outcome::Failed);
            result.reason = Field<std::string>(record, "reason").value_or("");
            // The converter chooses the wording, and whether there is a line at all, from the item
            // and the result; of the record, only the path, container, outcome and reason fields,
            // with the path's encoding flag, play a part.
            return convert::MessageFor(item, result);
        },
        py::arg("record"), py::arg("named"),
        "message_line(record: dict, named: bool) -> str | None\n\n"
        "The line pfsconv shows for a record's file (named: given as an input, not found\n"
        "in a folder), PATH: reason, or None where pfsconv says nothing.");
}

} // namespace pfs::python
