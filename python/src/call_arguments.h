// The arguments the conversion functions take of their own, read from
// Python values with the package's TypeError and ValueError wording: the
// output type, a path, the number of jobs, a flag keyword.
#ifndef PFS_PYTHON_CALL_ARGUMENTS_H
#define PFS_PYTHON_CALL_ARGUMENTS_H

#include "render/output_types.h"

#include <filesystem>
#include <pybind11/pybind11.h>

namespace pfs::python {

// The output type named by to ('text', ...); another value is a TypeError,
// an unknown name a ValueError that lists the types.
const render::OutputType &TypeArgument(pybind11::handle to);

// Takes a keyword the function has of its own out of kwargs, or gives
// fallback when it is not there.
pybind11::object TakeKeyword(pybind11::dict &kwargs, const char *name, pybind11::object fallback);

// Takes a keyword that must be True or False (default False) out of kwargs.
bool TakeFlag(pybind11::dict &kwargs, const char *name);

// The number of jobs: an int from 1 to the core's most, or None for the
// core's default.
unsigned JobsArgument(pybind11::handle jobs);

// A path argument (str, bytes or os.PathLike, not empty); what names the
// argument in the messages.
std::filesystem::path PathArgument(pybind11::handle path, const char *what);

// A path as Python's str of it (os.fsdecode).
pybind11::str DecodedPath(const std::filesystem::path &path);

} // namespace pfs::python

#endif
