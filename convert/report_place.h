// Where a batch's report may go. The report is appended to, so it must not
// be one of the batch's inputs: a document named as the report would grow
// by the records and be lost as it was. A report this converter wrote (its
// first line a record or the CSV header) that the walk found among the
// inputs is no document: it leaves the batch and is appended to.
#ifndef PFS_CONVERT_REPORT_PLACE_H
#define PFS_CONVERT_REPORT_PLACE_H

#include "convert/batch_plan.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pfs::convert {

// Whether the file at path is empty or begins as a report of ours.
bool IsOurReport(const std::filesystem::path &path);

// Empty when report may be appended to (taking it out of items when it is
// one of ours found there); otherwise why not, for "REPORT: reason".
std::string SettleReportPlace(const std::filesystem::path &report, std::vector<BatchItem> &items);

} // namespace pfs::convert

#endif
