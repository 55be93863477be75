// The exception of a conversion that made no output.
#ifndef PFS_PYTHON_CONVERSION_ERRORS_H
#define PFS_PYTHON_CONVERSION_ERRORS_H

#include "convert/conversion.h"

#include <string>

namespace pfs::python {

// Raises the exception of r, naming what it is about: the input (name), or
// the output (with the keyword that overwrites one that exists). An
// interrupted conversion re-raises the KeyboardInterrupt already set.
[[noreturn]] void RaiseFor(const convert::ConversionResult &r, const std::string &name);

} // namespace pfs::python

#endif
