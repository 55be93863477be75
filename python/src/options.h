// The converter's options as keyword arguments: header_footer=True, and the
// others that render::RenderOptions carries. An unknown keyword is a
// TypeError, a bad value a ValueError, both naming the option.
#ifndef PFS_PYTHON_OPTIONS_H
#define PFS_PYTHON_OPTIONS_H

#include "python/src/sources.h"
#include "render/renderer.h"

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace pfs::python {

struct Options {
    render::RenderOptions render;
    // The most read from a file object that cannot seek.
    InputLimit maxInput;
};

// The options of kwargs; the keywords a function takes itself must have been
// taken out before. function names the caller in messages ("read").
Options ParseOptions(const pybind11::dict &kwargs, const char *function);

// The option names, for the package's documentation and tests.
std::vector<std::string> OptionNames();

} // namespace pfs::python

#endif
