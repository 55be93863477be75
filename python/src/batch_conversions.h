// convert_tree(), plan_tree() and convert_files(): batches planned, run and
// recorded by the conversion core as pfsconv -r -o and --report do, on
// threads of the core's job pool.
#ifndef PFS_PYTHON_BATCH_CONVERSIONS_H
#define PFS_PYTHON_BATCH_CONVERSIONS_H

#include <pybind11/pybind11.h>

namespace pfs::python {

// convert_tree, plan_tree and convert_files.
void RegisterBatchConversions(pybind11::module_ &m);

} // namespace pfs::python

#endif
