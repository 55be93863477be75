/*
 * Gives Python three path functions of the conversion core, as lambdas that keep no state. Names
 * and paths cross as bytes, because a POSIX file name need not be valid UTF-8 and pybind11 would
 * raise when turning such a std::string into a str.
 */
#include "python/src/batch_names.h"

#include "convert/batch_plan.h"
#include "convert/file_list.h"

#include <sstream>
#include <string>
#include <vector>

namespace py = pybind11;
namespace fs = std::filesystem;

namespace pfs::python {

void RegisterBatchNames(py::module_ &m)
{
    m.def(
        "output_name",
        [](const py::bytes &name, const std::string &extension, bool keepExtension) {
            return py::bytes(
                convert::OutputName(fs::path(std::string(name)), extension, keepExtension)
                    .native());
        },
        py::arg("name"), py::arg("extension"), py::arg("keep_extension") = false,
        "output_name(name: bytes, extension, keep_extension=False) -> bytes\n\n"
        "The output's file name for an input's, as pfsconv names it: NAME.doc -> NAME.EXT\n"
        "(NAME.doc.EXT with keep_extension).");
    m.def(
        "file_list_paths",
        [](const py::bytes &data, bool nulSeparated) {
            // ReadFileList wants a stream, so the bytes are copied into one, NUL bytes included. A
            // name that itself holds a newline can only be listed with null_separated.
            std::istringstream in{std::string(data)};
            py::list paths;
            for (const fs::path &p : convert::ReadFileList(in, nulSeparated)) {
                paths.append(py::bytes(p.native()));
            }
            return paths;
        },
        py::arg("data"), py::arg("null_separated") = false,
        "file_list_paths(data: bytes, null_separated=False) -> list[bytes]\n\n"
        "The paths of a file list's bytes as pfsconv --files-from reads them: one a line\n"
        "(a trailing CR dropped), or NUL-separated; empty entries skipped.");
    m.def(
        "common_folder",
        [](const py::iterable &paths) {
            std::vector<fs::path> files;
            for (const py::handle p : paths) {
                // The cast takes the contents of a bytes object unchanged and raises for an object
                // that is neither bytes nor text.
                files.emplace_back(p.cast<std::string>());
            }
            return py::bytes(convert::CommonFolder(files).native());
        },
        py::arg("paths"),
        "common_folder(paths: list[bytes]) -> bytes\n\n"
        "The longest folder that holds each of paths (absolute, lexically normal), under\n"
        "which the outputs of a file list keep their places.");
}

} // namespace pfs::python
