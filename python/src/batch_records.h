// The per-file records of a batch, as pfsconv --report writes them (the
// same fields, the same values), gathered in the items' order and appended
// to the report file as the batch goes when there is one, and handed to the
// DFXML file when there is one. The digests cost a second read of every
// input and are taken, as pfsconv takes them, only when a report or a DFXML
// file is written; without them the records give the sizes alone.
#ifndef PFS_PYTHON_BATCH_RECORDS_H
#define PFS_PYTHON_BATCH_RECORDS_H

#include "convert/batch_plan.h"
#include "convert/batch_run.h"
#include "convert/dfxml_output.h"
#include "convert/item_record.h"
#include "records/report_file.h"

#include <pybind11/pybind11.h>
#include <string>
#include <vector>

namespace pfs::python {

class RecordObserver final : public convert::BatchObserver {
  public:
    // digests: the records carry SHA-256 even without a report or DFXML
    // file.
    RecordObserver(const std::vector<convert::BatchItem> &items,
                   records::ReportFile *report,
                   convert::DfxmlOutput *dfxml,
                   bool digests = false);

    void FileDone(const convert::BatchItem &item, const convert::ConversionResult &result) override;

    // The converter of the batch, timing each item and taking its digests
    // when a report is written.
    convert::ItemConverter Recording(convert::ItemConverter inner);

    // The records as dicts, the keys and values of the report's JSON lines;
    // aligned: one per item, None for an item not done (interrupted).
    pybind11::list Records(bool aligned = false) const;

    // Why the report could not be written, or empty.
    const std::string &ReportError() const { return reportError_; }

  private:
    bool Digests() const { return digests_ || report_ != nullptr || dfxml_ != nullptr; }

    const std::vector<convert::BatchItem> &items_;
    records::ReportFile *report_;
    convert::DfxmlOutput *dfxml_;
    bool digests_;
    std::string run_;
    std::vector<std::string> lines_; // empty: no record (interrupted)
    std::vector<convert::ItemFacts> facts_;
    std::string reportError_;
};

} // namespace pfs::python

#endif
