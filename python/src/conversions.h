// read(), convert() and the batch functions, each a call of the conversion
// core (convert/) with the package's sources, options and exceptions.
#ifndef PFS_PYTHON_CONVERSIONS_H
#define PFS_PYTHON_CONVERSIONS_H

#include <pybind11/pybind11.h>

namespace pfs::python {

void RegisterConversions(pybind11::module_ &m);

} // namespace pfs::python

#endif
