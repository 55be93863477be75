// read_files(): documents read whole in memory on threads of the core's job
// pool, handed back in the order of their paths as (path, Document), or
// (path, the exception read() would raise) for one that could not be read.
// At most twice as many documents as there are jobs are held read and not
// yet taken, so memory does not grow with the list.
#ifndef PFS_PYTHON_BATCH_READING_H
#define PFS_PYTHON_BATCH_READING_H

#include <pybind11/pybind11.h>

namespace pfs::python {

// read_files and its iterator class, DocumentBatch.
void RegisterBatchReading(pybind11::module_ &m);

} // namespace pfs::python

#endif
