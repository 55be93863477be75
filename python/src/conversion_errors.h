// The exception of a conversion that made no output.
#ifndef PFS_PYTHON_CONVERSION_ERRORS_H
#define PFS_PYTHON_CONVERSION_ERRORS_H

#include "convert/conversion.h"

#include <pybind11/pybind11.h>
#include <string>

namespace pfs::python {

// Raises the exception of r, naming what it is about: the input (name), or
// the output (with the keyword that overwrites one that exists). A file
// that could not be read, made or written, or an output refused as one
// that exists or a folder, is a FileError (an OSError) whose filename is
// the output's, or the input's as the caller gave it (src). An interrupted
// conversion re-raises the KeyboardInterrupt already set.
[[noreturn]] void RaiseFor(const convert::ConversionResult &r,
                           const std::string &name,
                           pybind11::handle src = pybind11::none());

} // namespace pfs::python

#endif
