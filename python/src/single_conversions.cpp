#include "python/src/single_conversions.h"

#include "convert/conversion.h"
#include "convert/convert_file.h"
#include "convert/input_files.h"
#include "convert/publisher.h"
#include "python/src/call_arguments.h"
#include "python/src/conversion_errors.h"
#include "python/src/document_types.h"
#include "python/src/format_info.h"
#include "python/src/interruption.h"
#include "python/src/loaded_module.h"
#include "python/src/model_output_type.h"
#include "python/src/options.h"
#include "python/src/sources.h"
#include "python/src/string_output.h"
#include "render/output_types.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <pybind11/stl.h>

namespace py = pybind11;
namespace fs = std::filesystem;

namespace pfs::python {

namespace {

// What convert() returns.
struct ConvertResult {
    py::object data;
    std::string outcome;
    py::object damageOffset;
    py::object outputPath;
    py::object format;
};

// The permissions of a new output file (0666 less the umask), taken once,
// when the extension is loaded: asking for the umask sets it for a moment,
// which must not happen while other threads create files.
mode_t g_newFileMode = 0644;

// What to reserve for an output in memory: about the input's size, which
// a text output comes near (a bounded guess: a stream may lie about it).
size_t ExpectedSize(const host::Stream &stream)
{
    const uint64_t size = stream.Length().value_or(0);
    return size_t(std::min<uint64_t>(size + size / 8, uint64_t(1) << 30));
}

py::object Read(py::handle src, py::kwargs kwargs)
{
    convert::JobOptions options = ParseOptions(kwargs, "read");
    const host::Module &module = LoadedModule();
    Source source = OpenSource(src, InputBound(options));
    convert::Job job = MakeJob(ModelOutputType(), options, true);
    job.stop = SignalCheck();
    DocumentModel model;
    StringOutput text(ExpectedSize(*source.stream));
    convert::ConversionResult result;
    {
        py::gil_scoped_release released;
        ModelSlot slot(model);
        result = convert::Convert(module, *source.stream, text, job);
    }
    if (!result.Written()) {
        RaiseFor(result, source.name);
    }
    ReadFacts facts;
    facts.format = MakeFormat(result.format ? result.format->id : 0);
    facts.complete = result.outcome == convert::Outcome::Converted;
    facts.damageOffset = result.damageOffset;
    return MakeDocument(model, text.Take(), facts);
}

ConvertResult Convert(py::handle src, py::handle to, py::handle out, bool force, py::kwargs kwargs)
{
    const render::OutputType &type = TypeArgument(to);
    convert::JobOptions options = ParseOptions(kwargs, "convert");
    std::optional<fs::path> target;
    if (!out.is_none()) {
        target = PathArgument(out, "out");
    }
    const host::Module &module = LoadedModule();
    Source source = OpenSource(src, InputBound(options));
    if (source.path) {
        options.render.title = fs::path(*source.path).filename().string();
    }
    convert::Job job = MakeJob(type, options);
    job.stop = SignalCheck();
    ConvertResult r;
    convert::ConversionResult result;
    if (!target) {
        StringOutput data(ExpectedSize(*source.stream));
        {
            py::gil_scoped_release released;
            result = convert::Convert(module, *source.stream, data, job);
        }
        if (!result.Written()) {
            RaiseFor(result, source.name);
        }
        std::string bytes = data.Take();
        r.data = type.binary ? py::object(py::bytes(bytes)) : py::object(py::str(bytes));
        r.outputPath = py::none();
    } else {
        convert::InputFiles inputs;
        if (source.file) {
            inputs.Add(source.file->device, source.file->inode);
        }
        if (source.path) {
            inputs.Add(*source.path);
        }
        const convert::PublishRules rules{force, [&] { return inputs.Contains(*target); }};
        if (convert::Refusal refusal = convert::Publisher::Check(*target, rules);
            refusal != convert::Refusal::None) {
            RaiseFor(convert::Refused(refusal, *target), source.name);
        }
        {
            py::gil_scoped_release released;
            convert::Publisher publisher({}, g_newFileMode);
            result = convert::ConvertToFile(module, *source.stream, *target, job, publisher, rules);
        }
        if (!result.Written()) {
            RaiseFor(result, source.name);
        }
        r.data = py::none();
        r.outputPath = DecodedPath(*target);
    }
    r.outcome = std::string(convert::OutcomeName(result.outcome));
    r.damageOffset = result.damageOffset ? py::object(py::int_(*result.damageOffset)) : py::none();
    r.format = MakeFormat(result.format ? result.format->id : 0);
    return r;
}

} // namespace

void RegisterSingleConversions(py::module_ &m)
{
    g_newFileMode = convert::NewFileMode();

    py::class_<ConvertResult>(m, "Result", "What convert() made of a document.")
        .def_readonly("data", &ConvertResult::data,
                      "The output: str for the text types, bytes for a package (odt); None "
                      "when it was written to out.")
        .def_readonly("outcome", &ConvertResult::outcome,
                      "'converted', or 'damaged' when the data ended before the end of the "
                      "document (what was read is in the output).")
        .def_readonly("damage_offset", &ConvertResult::damageOffset,
                      "Where the data ended early (a byte offset), or None.")
        .def_readonly("output_path", &ConvertResult::outputPath, "The file written (out), or None.")
        .def_readonly("format", &ConvertResult::format, "The document's Format.")
        .def("__repr__", [](const ConvertResult &r) {
            return "Result(outcome='" + r.outcome +
                   "', output_path=" + py::repr(r.outputPath).cast<std::string>() + ")";
        });

    m.def("read", &Read, py::arg("src"),
          "read(src, **options) -> Document\n\n"
          "Reads the document src whole: its format, running lines, paragraphs of runs, and\n"
          "text (the bytes of pfsconv -t text). src is a path, the document's bytes or a\n"
          "binary file object. A damaged document gives complete=False and damage_offset;\n"
          "one that is not a PFS document raises NotPfsDocument. Options: header_footer.");
    m.def("convert", &Convert, py::arg("src"), py::arg("to"), py::kw_only(),
          py::arg("out") = py::none(), py::arg("force") = false,
          "convert(src, to, *, out=None, force=False, **options) -> Result\n\n"
          "Converts src to the output type to ('text', 'html', 'rtf', 'json', 'odt', ...;\n"
          "output_types() lists them), byte for byte as pfsconv -t does. Without out the\n"
          "output is Result.data; with out (a path) it is written there as pfsconv -o does:\n"
          "through a temporary file renamed into place, never over the input, and over an\n"
          "existing file only with force=True (else OutputExists).");
    m.def("output_types", &render::OutputTypeNames, "The output types convert() takes.");
    m.def(
        "output_extension", [](py::handle to) { return std::string(TypeArgument(to).extension); },
        py::arg("to"),
        "output_extension(to) -> str\n\nThe extension of an output type's files ('.txt', ...).");
}

} // namespace pfs::python
