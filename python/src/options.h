// The converter's options as keyword arguments, those of pfsconv:
// header_footer=True, codepage=437, drop_commands=False, layout=False (text
// laid out as the page, with the output type "text"), page and size (the
// page and the longer side's pixels of "png"), max_input and max_memory. An unknown keyword is a
// TypeError, a bad value a ValueError, both naming the option.
#ifndef PFS_PYTHON_OPTIONS_H
#define PFS_PYTHON_OPTIONS_H

#include "python/src/sources.h"
#include "render/renderer.h"

#include <cstdint>
#include <optional>
#include <pybind11/pybind11.h>
#include <string>
#include <vector>

namespace pfs::python {

struct Options {
    render::RenderOptions render;
    // max_input: the most bytes read from a file object that cannot seek,
    // a pipe or a device (pfsconv --max-input).
    uint64_t maxInput = host::InputLimits{}.maxBytes;
    // max_memory: a document whose conversion would need more is refused
    // (pfsconv --max-memory); none: pfsconv's default.
    std::optional<uint64_t> maxMemory;
};

// The options of kwargs; the keywords a function takes itself must have been
// taken out before. function names the caller in messages ("read").
Options ParseOptions(const pybind11::dict &kwargs, const char *function);

// The option names, for the package's documentation and tests.
std::vector<std::string> OptionNames();

} // namespace pfs::python

#endif
