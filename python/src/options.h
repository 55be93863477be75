// The converter's options as keyword arguments, one per row of the core's
// table (convert/job_options.h), spelled as pfsconv's with '_':
// header_footer=True, codepage=437, drop_commands=False, layout=False (text
// laid out as the page, with the output type "text"), max_input (0: no
// limit) and max_memory. An unknown keyword is a TypeError, a bad value a
// ValueError, both naming the option.
#ifndef PFS_PYTHON_OPTIONS_H
#define PFS_PYTHON_OPTIONS_H

#include "convert/job_options.h"

#include <pybind11/pybind11.h>
#include <string>
#include <vector>

namespace pfs::python {

// The options of kwargs; the keywords a function takes itself must have been
// taken out before. function names the caller in messages ("read").
convert::JobOptions ParseOptions(const pybind11::dict &kwargs, const char *function);

// The job of the options into type; the options that do not go with the
// type are a ValueError. asText: the type reads the document as text does
// (the document model), so that the text's options go with it.
convert::Job
MakeJob(const render::OutputType &type, const convert::JobOptions &options, bool asText = false);

// How a file object that cannot seek is bounded (max_input; 0: no limit).
uint64_t InputBound(const convert::JobOptions &options);

// The option names, for the package's documentation and tests.
std::vector<std::string> OptionNames();

// What the core's validation finds wrong with kwargs into the output type
// named type, in pfsconv's words (--codepage 999 has no table), or None:
// the check of the package's command lines before they start.
pybind11::object CommandLineProblem(const std::string &type, const pybind11::dict &kwargs);

// The table for the command lines of the package (python -m
// pfsfilter.distributed): [{"keyword", "flag", "kind" ("switch", "number",
// "size", "file"), "default" (None: none), "choices" (None: any), "help"}].
pybind11::list OptionTable();

// The bytes of a size as pfsconv reads --max-input (the core's grammar);
// ValueError with the core's reason when text is not one.
uint64_t ParseSize(const std::string &text);

} // namespace pfs::python

#endif
