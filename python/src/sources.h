// What a document can be given as: a path (str or os.PathLike), the
// document's bytes (bytes, bytearray, memoryview or any buffer), or a binary
// file object. A path is opened as pfsconv opens it (a pipe or a device is
// copied within the input limit); a file object that can seek is read where
// it lies, through its own seek and readinto; one that cannot is read whole
// first, within the same limit.
#ifndef PFS_PYTHON_SOURCES_H
#define PFS_PYTHON_SOURCES_H

#include "host/stream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <pybind11/pybind11.h>
#include <string>

namespace pfs::python {

struct Source {
    std::unique_ptr<host::Stream> stream;
    // How messages name the input: the path's bytes, or "<bytes>", or the
    // file object's name.
    std::string name;
    // The file system path when the source is one (for the title of the
    // formats that show one, and for the publishing rules).
    std::optional<std::string> path;
    // The device and inode of the file the document is read from (a path's,
    // or an open file object's), so that no output replaces its own input.
    struct FileId {
        uint64_t device = 0;
        uint64_t inode = 0;
    };
    std::optional<FileId> file;
};

// The most that is read from a file object that cannot seek.
using InputLimit = uint64_t;

// Opens src (the GIL held). A wrong type is a TypeError, a closed or text
// file object a ValueError or TypeError; a path that cannot be opened is
// a pfsfilter.FileError (an OSError) with pfsconv's message.
Source OpenSource(pybind11::handle src, InputLimit limit);

// Raises what a failure to open or read src says: a FileError (an OSError)
// when the file could not be opened or read, NotPfsDocument, or Error
// (a limit, an interruption). name is how messages name the source,
// fileName the FileError's filename (FileNameOf).
[[noreturn]] void
RaiseOpenFailure(const host::Result &failure, const std::string &name, pybind11::handle fileName);
// The filename of src's OSError: the path as the caller gave it, a file
// object's name, or None.
pybind11::object FileNameOf(pybind11::handle src);

// Whether src is given as a file system path.
bool IsPathLike(pybind11::handle src);
// A path argument as the file system's bytes (str, bytes or os.PathLike).
std::string FsPath(pybind11::handle path);

} // namespace pfs::python

#endif
