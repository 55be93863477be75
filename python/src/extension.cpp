// The extension module pfsfilter._pfsfilter: the functions and classes that
// the package pfsfilter re-exports (pfsfilter/__init__.py). Each function
// takes the GIL off while the module reads.
#include "host/identify.h"
#include "python/src/batch_conversions.h"
#include "python/src/batch_names.h"
#include "python/src/batch_plans.h"
#include "python/src/batch_reading.h"
#include "python/src/document_types.h"
#include "python/src/errors.h"
#include "python/src/event_reader.h"
#include "python/src/format_info.h"
#include "python/src/loaded_module.h"
#include "python/src/options.h"
#include "python/src/record_lines.h"
#include "python/src/single_conversions.h"
#include "python/src/sources.h"
#include "render/modules/module_tables.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

namespace py = pybind11;
using namespace pfs::python;

namespace {

// The source is opened with the GIL held, since src may be a Python object whose path, buffer or
// methods are needed. Only the identification itself runs without the GIL, and the answer becomes
// a Python object once it is held again.
py::object Identify(py::handle src)
{
    // identify takes no options, so the bound on the input is the default of InputLimits and not a
    // caller's max_input.
    Source source = OpenSource(src, pfs::host::InputLimits{}.maxBytes);
    // Declared outside the block below, so that the result outlives the scope that releases the
    // GIL.
    std::optional<pfs::host::Format> format;
    {
        // The GIL comes back at the end of this block. It must not be widened: py::none() and
        // MakeFormat below touch Python reference counts.
        py::gil_scoped_release released;
        format = pfs::host::Identify(*source.stream);
    }
    if (!format) {
        return py::none();
    }
    return MakeFormat(format->id);
}

} // namespace

PYBIND11_MODULE(_pfsfilter, m)
{
    m.doc() = "The compiled part of pfsfilter; use the package pfsfilter.";
    m.attr("__version__") = PFS_VERSION;
    // The extension carries the ODT and PDF renderers itself, so a wheel
    // needs no renderer module beside it.
#if PFS_HAVE_ODF
    pfs::render::modules::LinkModule(pfs::render::modules::kOdfModule.file,
                                     pfs::render::modules::OdfRenderers());
#endif
#if PFS_HAVE_PDF
    pfs::render::modules::LinkModule(pfs::render::modules::kPdfModule.file,
                                     pfs::render::modules::PdfRenderers());
#endif
    RegisterErrors(m);
    // MakeFormat casts a FormatInfo to Python, which pybind11 refuses for a class that is not
    // registered, so identify depends on this call.
    RegisterFormat(m);
    RegisterDocumentTypes(m);
    RegisterSingleConversions(m);
    RegisterBatchConversions(m);
    RegisterBatchReading(m);
    RegisterRecordLines(m);
    RegisterBatchNames(m);
    RegisterBatchPlans(m);

    m.def("identify", &Identify, py::arg("src"),
          "identify(src) -> Format | None\n\n"
          "The format of the document src, or None when it is not a document of the PFS\n"
          "family. src is a path (str or os.PathLike), the document's bytes (bytes,\n"
          "bytearray, memoryview) or a binary file object.");

    // The event classes, in EventKind order, then TabStop: set by the package.
    m.attr("_event_classes") = py::none();
    // No constructor is bound, so Python code gets an iterator only through events(). The lambdas
    // of __iter__ and __enter__ return a reference to an instance that pybind11 already knows,
    // which gives Python the same object and not a copy. __exit__ ignores the exception details
    // and returns None, so an exception raised inside a with block goes on to the caller after
    // Close().
    py::class_<EventReader>(m, "EventIterator",
                            "The events of one document, in the order the filter gives them "
                            "(see pfsfilter.events).")
        .def("__iter__", [](EventReader &r) -> EventReader & { return r; })
        .def("__next__", &EventReader::Next)
        .def("close", &EventReader::Close, "Stops reading; the iterator gives nothing more.")
        .def("__enter__", [](EventReader &r) -> EventReader & { return r; })
        .def("__exit__", [](EventReader &r, py::args) { r.Close(); });
    // m is captured by value: the handle holds its own reference to the module, while the init
    // function's parameter is gone by the time events() is called.
    m.def(
        "events",
        [m](py::handle src, py::kwargs kwargs) {
            // Options are parsed before the source is touched, so a bad keyword or value is raised
            // without opening the document.
            pfs::convert::JobOptions options = ParseOptions(kwargs, "events");
            // Looked up at each call, because the attribute is still None when this module is
            // initialised. None does not convert to a tuple, so a call made before the package has
            // set the classes raises instead of reading.
            py::object classes = m.attr("_event_classes");
            return std::make_unique<EventReader>(src, options, classes.cast<py::tuple>());
        },
        py::arg("src"),
        "events(src, **options) -> Iterator[Event]\n\n"
        "The host library's events of the document src, one object per event (the classes\n"
        "DocumentBegin, TabStops, AttributeChange, ..., DocumentEnd, DataError), read a\n"
        "paragraph at a time: the memory held does not grow with the document. Raises\n"
        "NotPfsDocument for a file that is not a PFS document; a damaged document ends\n"
        "with a DataError event.");

    m.def("option_names", &OptionNames, "The names of the converter's options (keywords).");
    m.def("_command_line_problem", &CommandLineProblem,
          "What the converter refuses of the options (keywords) into the type, in pfsconv's "
          "words, or None.");
    m.def("_option_table", &OptionTable,
          "The converter's options as the command lines offer them: [{keyword, flag, kind, "
          "default, choices, help}].");
    m.def("parse_size", &ParseSize, py::arg("text"),
          "parse_size(text) -> int\n\n"
          "The bytes of a size as pfsconv reads --max-input: a number with an optional\n"
          "unit (K, M, G, T, P, E, powers of 1024; also KB, KiB); ValueError if it is none.");
    // Unlike LoadedModulePath(), which gives an empty string while nothing is loaded, this goes
    // through LoadedModule() and so may load the module. A bound function runs with the GIL held,
    // as LoadedModule() requires.
    m.def(
        "module_path", [] { return LoadedModule().Path().string(); },
        "module_path() -> str\n\n"
        "The path of the filter module in use, loading it first when needed (ModuleError\n"
        "when it cannot be found).");
}
