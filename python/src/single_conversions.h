// read() and convert(): one document, through the conversion core, into the
// document model, a str or bytes, or a file published as pfsconv -o does.
#ifndef PFS_PYTHON_SINGLE_CONVERSIONS_H
#define PFS_PYTHON_SINGLE_CONVERSIONS_H

#include <pybind11/pybind11.h>

namespace pfs::python {

// read, convert, the class Result, output_types and output_extension (the
// document model's classes registered before).
void RegisterSingleConversions(pybind11::module_ &m);

} // namespace pfs::python

#endif
