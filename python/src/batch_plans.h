// The core's plan of a batch for Python: the distributed batch's client
// plans its run through plan_batch (the walk with its disk images, file
// lists, output names, which file is a document and which output is whose,
// the report's place), so that its tasks hold what pfsconv would convert,
// and each worker opens the files of one disk image again from the image.
#ifndef PFS_PYTHON_BATCH_PLANS_H
#define PFS_PYTHON_BATCH_PLANS_H

#include "convert/batch_plan.h"

#include <filesystem>
#include <pybind11/pybind11.h>
#include <set>
#include <vector>

namespace pfs::python {

// The batch items of item dicts as plan_batch gives them (with input,
// output and image made absolute by the caller where they are paths): each
// file on disk as planned, and the files of each disk image found again by
// walking the image, the names and outputs the plan gave them kept.
struct PlannedItems {
    std::vector<convert::BatchItem> items;
    // The outputs the plan found to be files of the run: refused as inputs.
    std::set<std::filesystem::path> inputsElsewhere;
};
// carve: the plan scanned the images' free space (the carve option).
PlannedItems ItemsOfPlan(pybind11::handle items, const std::string &extension, bool carve);

// plan_batch, run_id.
void RegisterBatchPlans(pybind11::module_ &m);

} // namespace pfs::python

#endif
