/*
 * Runs one document through the conversion core for Python, either into a Document or into a
 * Result holding a str, bytes or the path of a published file. Read and Convert follow the same
 * path: arguments become options, OpenSource gives a stream, the core works on it with the GIL
 * released, and a result that was not written becomes an exception before Python objects are built
 * from it. Registration also sets the file mode that later conversions to a file hand to their
 * publisher.
 */
#include "python/src/single_conversions.h"

#include "convert/conversion.h"
#include "convert/convert_file.h"
#include "convert/input_files.h"
#include "convert/publisher.h"
#include "python/src/call_arguments.h"
#include "python/src/conversion_errors.h"
#include "python/src/document_reading.h"
#include "python/src/errors.h"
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
    // Convert fills either data or outputPath and sets the other to None. The member order is also
    // the order of the pickled tuple.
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

py::object Read(py::handle src, py::kwargs kwargs)
{
    // Shares the caller's keyword dict rather than copying it. sha256 is no conversion option, so
    // it is taken out before ParseOptions sees the rest.
    py::dict rest(kwargs);
    const bool sha256 = TakeFlag(rest, "sha256");
    convert::JobOptions options = ParseOptions(rest, "read");
    const host::Module &module = LoadedModule();
    Source source = OpenSource(src, InputBound(options));
    convert::Job job = MakeJob(ModelOutputType(), options, true);
    job.stop = SignalCheck();
    DocumentRead read;
    {
        // Other Python threads run during the read, so nothing in this block may touch a Python
        // object directly; a stream over a Python file takes the GIL itself. read is declared
        // outside so that it outlives the block.
        py::gil_scoped_release released;
        read = ReadDocument(module, *source.stream, job, sha256);
    }
    // Checked before the digest, so that a document that cannot be read raises its own error and
    // not one about the SHA-256.
    if (!read.result.Written()) {
        RaiseFor(read.result, source.name, src);
    }
    // The document was read but the second pass failed: the call raises instead of returning a
    // Document that lacks the hash asked for. 0 is passed because no errno is known here.
    if (sha256 && !read.digest) {
        RaiseFileError(source.name + ": cannot read it again for its SHA-256", 0, FileNameOf(src));
    }
    return DocumentOf(read);
}

ConvertResult Convert(py::handle src, py::handle to, py::handle out, bool force, py::kwargs kwargs)
{
    // The type, options and target are checked before the source is opened, so a bad argument
    // raises without the input being touched.
    const render::OutputType &type = TypeArgument(to);
    convert::JobOptions options = ParseOptions(kwargs, "convert");
    std::optional<fs::path> target;
    if (!out.is_none()) {
        target = PathArgument(out, "out");
    }
    const host::Module &module = LoadedModule();
    Source source = OpenSource(src, InputBound(options));
    // Must come before MakeJob, which is given these options. Only the last component is used:
    // "/tmp/a.pfs" gives the title "a.pfs". Bytes and file objects leave the title as the options
    // had it.
    if (source.path) {
        options.render.title = fs::path(*source.path).filename().string();
    }
    convert::Job job = MakeJob(type, options);
    job.stop = SignalCheck();
    ConvertResult r;
    convert::ConversionResult result;
    if (!target) {
        // Reserved from the stream's length to save regrowing: an input of 800 bytes reserves 900.
        StringOutput data(ExpectedOutputSize(*source.stream));
        {
            py::gil_scoped_release released;
            result = convert::Convert(module, *source.stream, data, job);
        }
        if (!result.Written()) {
            RaiseFor(result, source.name, src);
        }
        std::string bytes = data.Take();
        // py::str decodes the bytes as UTF-8 and raises if they are not valid, so text types must
        // produce UTF-8; a binary type's bytes are passed on undecoded.
        r.data = type.binary ? py::object(py::bytes(bytes)) : py::object(py::str(bytes));
        r.outputPath = py::none();
    } else {
        // The input is known by device and inode where the source has them, and by path where it
        // has one, so an open file object counts as an input too.
        convert::InputFiles inputs;
        if (source.file) {
            inputs.Add(source.file->device, source.file->inode);
        }
        if (source.path) {
            inputs.Add(*source.path);
        }
        // The lambda holds references to inputs and target, so both must outlive every use of
        // rules. It may run with the GIL released and therefore uses C++ values only.
        const convert::PublishRules rules{force, [&] { return inputs.Contains(*target); }};
        // Asked before converting, so that a refused target costs no conversion. The same rules go
        // to ConvertToFile again for the publishing itself.
        if (convert::Refusal refusal = convert::Publisher::Check(*target, rules);
            refusal != convert::Refusal::None) {
            RaiseFor(convert::Refused(refusal, *target), source.name, src);
        }
        {
            py::gil_scoped_release released;
            convert::Publisher publisher({}, g_newFileMode);
            result = convert::ConvertToFile(module, *source.stream, *target, job, publisher, rules);
        }
        if (!result.Written()) {
            RaiseFor(result, source.name, src);
        }
        r.data = py::none();
        r.outputPath = DecodedPath(*target);
    }
    // Reached only for written results; a damaged document whose output was written returns
    // normally, told apart by outcome and damageOffset.
    r.outcome = std::string(convert::OutcomeName(result.outcome));
    r.damageOffset = result.damageOffset ? py::object(py::int_(*result.damageOffset)) : py::none();
    r.format = MakeFormat(result.format ? result.format->id : 0);
    return r;
}

} // namespace

void RegisterSingleConversions(py::module_ &m)
{
    // Set before convert() is bound below, so no call from Python sees the 0644 the variable
    // starts with.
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
        .def("__repr__",
             [](const ConvertResult &r) {
                 // py::repr quotes a path and leaves None bare; data is left out, as it may be the
                 // whole converted document.
                 return "Result(outcome='" + r.outcome +
                        "', output_path=" + py::repr(r.outputPath).cast<std::string>() + ")";
             })
        .def(py::pickle(
            [](const ConvertResult &r) {
                // The order here must match the indices read back below. Pickling a Result also
                // pickles its Format, so that class must support it.
                return py::make_tuple(r.data, r.outcome, r.damageOffset, r.outputPath, r.format);
            },
            [](const py::tuple &t) {
                // A tuple of another length is refused before it is indexed; a new field needs
                // this count, the tuple above and the initializer below changed together.
                if (t.size() != 5) {
                    throw py::value_error("not the state of a pfsfilter.Result");
                }
                return ConvertResult{t[0], t[1].cast<std::string>(), t[2], t[3], t[4]};
            }));

    m.def("read", &Read, py::arg("src"),
          "read(src, *, sha256=False, **options) -> Document\n\n"
          "Reads the document src whole, in one read: its format, metadata, running lines,\n"
          "paragraphs of runs (each with the page it is laid out on) and text (the bytes of\n"
          "pfsconv -t text, or of -t text --layout with layout=True). src is a path, the\n"
          "document's bytes or a binary file object. sha256=True reads the input a second\n"
          "time for metadata['sha256'] (and its size). A damaged document gives\n"
          "complete=False and damage_offset; one that is not a PFS document raises\n"
          "NotPfsDocument, a file that cannot be opened or read a FileError (an OSError).");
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
