/*
 * Turns each finished item of a batch into a record, kept as a JSON line at the item's own index
 * and passed on to the report and DFXML outputs where there are any. The converter from Recording
 * and FileDone share facts_, so the batch has to run through that converter for the records to
 * carry its facts.
 */
#include "python/src/batch_records.h"

#include "convert/image_record.h"
#include "python/src/text.h"
#include "records/file_record.h"
#include "records/report_format.h"
#include "records/utc_time.h"

#include <ctime>
#include <unistd.h>

namespace py = pybind11;

namespace pfs::python {

RecordObserver::RecordObserver(const std::vector<convert::BatchItem> &items,
                               records::ReportFile *report,
                               convert::DfxmlOutput *dfxml,
                               bool digests)
    : items_(items), report_(report), dfxml_(dfxml), digests_(digests),
      run_(records::RunId(std::time(nullptr), long(::getpid()))), lines_(items.size()),
      facts_(items.size())
{
}

void RecordObserver::FileDone(const convert::BatchItem &item,
                              const convert::ConversionResult &result)
{
    // The index comes from the item's address, so item must be an element of the very vector given
    // to the constructor, which must not be reallocated meanwhile.
    const size_t i = size_t(&item - items_.data());
    const records::FileRecord r =
        convert::RecordOf(result, facts_[i],
                          {run_, item.input.string(), convert::RecordedOutput(item, result),
                           Digests(), item.regular, item.escapedName, convert::ImagePlaceOf(item)});
    std::string error;
    lines_[i] = records::ReportJsonLine(r);
    if (dfxml_ != nullptr) {
        dfxml_->Add(item, r);
    }
    // Only the first error is kept, but the write is still tried for later records.
    if (report_ != nullptr && !report_->Write(r, error) && reportError_.empty()) {
        reportError_ = error;
    }
}

convert::ItemConverter RecordObserver::Recording(convert::ItemConverter inner)
{
    return convert::RecordingConverter(std::move(inner), items_, facts_, Digests());
}

py::list RecordObserver::Records(bool aligned) const
{
    py::object loads = py::module_::import("json").attr("loads");
    py::list list;
    for (const std::string &line : lines_) {
        if (!line.empty()) {
            list.append(loads(LenientText(line)));
        } else if (aligned) {
            // With the middle one of three items not done, aligned gives [r0, None, r2], otherwise
            // [r0, r2].
            list.append(py::none());
        }
    }
    return list;
}

} // namespace pfs::python
