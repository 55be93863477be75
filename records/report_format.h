// The per-file report's two forms: JSON Lines (one object per line) and CSV
// (the same fields as columns, in the same order). Names are written through
// EncodeName, with path_encoded and output_encoded saying whether they were
// encoded; in CSV, null is an empty field and booleans are true/false.
//
//   run, path, path_encoded, size, sha256, format_id, format, puid, outcome,
//   damage_offset, unreadable, recovered_bytes, reason, output,
//   output_encoded, output_size, output_sha256, seconds
//
// unreadable is a list of [offset, length, reason, image_offset] (in CSV
// that list as JSON text).
#ifndef PFS_RECORDS_REPORT_FORMAT_H
#define PFS_RECORDS_REPORT_FORMAT_H

#include "records/file_record.h"

#include <optional>
#include <string>
#include <string_view>

namespace pfs::records {

enum class ReportKind { JsonLines, Csv };

// By the report's name: ".jsonl" or ".csv" (any case); otherwise none.
std::optional<ReportKind> ReportKindOf(std::string_view path);

// One line each, ending in '\n'.
std::string ReportJsonLine(const FileRecord &record);
std::string ReportCsvHeader();
std::string ReportCsvRow(const FileRecord &record);

} // namespace pfs::records

#endif
