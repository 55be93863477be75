// The core's naming of a batch for Python: the distributed batch names its
// outputs, reads its file lists and places their outputs through these, so
// that they are pfsconv's own.
#ifndef PFS_PYTHON_BATCH_NAMES_H
#define PFS_PYTHON_BATCH_NAMES_H

#include <pybind11/pybind11.h>

namespace pfs::python {

// output_name, file_list_paths, common_folder.
void RegisterBatchNames(pybind11::module_ &m);

} // namespace pfs::python

#endif
