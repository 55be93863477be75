/*
 * Turns the Python argument that stands for a document into a Source: a stream with the name, path
 * and file identity that go with it. OpenSource tries a path, then a buffer, then an object with
 * read(), and the first match decides. Paths are opened by the host layer, buffers are copied into
 * memory, and file objects are either wrapped or read whole. The same file maps host failures to
 * Python exceptions. Everything here needs the GIL except the host's opening of a path.
 */
#include "python/src/sources.h"

#include "python/src/errors.h"
#include "python/src/py_file_stream.h"
#include "python/src/text.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace py = pybind11;

namespace pfs::python {

namespace {

std::string TypeName(py::handle h)
{
    return py::str(py::type::handle_of(h).attr("__name__")).cast<std::string>();
}

std::string FileObjectName(py::handle file)
{
    py::object name = py::getattr(file, "name", py::none());
    if (py::isinstance<py::str>(name)) {
        return FsEncode(name);
    }
    return "<file>";
}

// Reads a file object that cannot seek to its end, within limit.
std::vector<uint8_t> ReadWhole(py::handle file, const std::string &name, InputLimit limit)
{
    constexpr size_t kChunk = 1 << 20;
    std::vector<uint8_t> bytes;
    for (;;) {
        py::object got = file.attr("read")(kChunk);
        if (got.is_none()) {
            break;
        }
        if (!py::isinstance<py::bytes>(got)) {
            throw py::type_error("the file object's read() gave " + TypeName(got) +
                                 ", not bytes: open the file in binary mode ('rb')");
        }
        // A view into got's own memory, valid only while got lives, so the bytes are copied before
        // the next turn of the loop.
        std::string_view chunk = got.cast<std::string_view>();
        if (chunk.empty()) {
            break;
        }
        // Tested before the chunk is appended, so bytes never grows past limit. With a limit of
        // 10, an input of 10 bytes passes and one of 11 raises.
        if (bytes.size() + chunk.size() > limit) {
            Raise(ErrorKind::Error,
                  name + ": " +
                      host::Result(host::Status::InputTooLarge,
                                   "more than " + std::to_string(limit) + " bytes (max_input)")
                          .Message());
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
    return bytes;
}

std::optional<Source::FileId> IdOf(const struct stat &info)
{
    return Source::FileId{uint64_t(info.st_dev), uint64_t(info.st_ino)};
}

// The file under a file object that has a descriptor (not BytesIO).
std::optional<Source::FileId> FileObjectId(py::handle file)
{
    if (!py::hasattr(file, "fileno")) {
        return std::nullopt;
    }
    int fd = -1;
    try {
        fd = file.attr("fileno")().cast<int>();
    } catch (py::error_already_set &) {
        return std::nullopt; // io.UnsupportedOperation: no descriptor
    } catch (py::cast_error &) {
        return std::nullopt;
    }
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return IdOf(info);
}

// Checks for text and closed files come first, so that the caller gets a clear message before any
// other method of the file is called.
Source OpenFileObject(py::handle file, InputLimit limit)
{
    py::module_ io = py::module_::import("io");
    if (py::isinstance(file, io.attr("TextIOBase"))) {
        throw py::type_error("a text file object was given: open the file in binary mode ('rb')");
    }
    if (py::getattr(file, "closed", py::bool_(false)).cast<bool>()) {
        throw py::value_error("I/O operation on a closed file");
    }
    Source source;
    source.name = FileObjectName(file);
    source.file = FileObjectId(file);
    bool seekable = false;
    // An object lacking any of the three methods counts as not seekable and is read whole, rather
    // than failing with an AttributeError.
    if (py::hasattr(file, "seekable") && py::hasattr(file, "seek") && py::hasattr(file, "tell")) {
        seekable = file.attr("seekable")().cast<bool>();
    }
    if (seekable) {
        // Borrowing adds a reference of the stream's own, so the file object stays alive without
        // the caller's.
        source.stream = std::make_unique<PyFileStream>(py::reinterpret_borrow<py::object>(file));
    } else {
        source.stream = std::make_unique<host::MemoryStream>(ReadWhole(file, source.name, limit));
    }
    return source;
}

Source OpenBuffer(py::handle src)
{
    py::buffer buffer = py::reinterpret_borrow<py::buffer>(src);
    py::buffer_info info = buffer.request();
    if (info.ndim > 1 && !PyBuffer_IsContiguous(info.view(), 'C')) {
        throw py::type_error("the document's bytes must be a contiguous buffer");
    }
    const auto *data = static_cast<const uint8_t *>(info.ptr);
    // Items may be wider than a byte: an array of 3 items of 4 bytes gives 12.
    size_t size = size_t(info.size) * size_t(info.itemsize);
    Source source;
    source.name = "<bytes>";
    // Copied, so the caller may change or free a bytearray afterwards without affecting the
    // conversion. The input limit is not applied to buffers.
    source.stream = std::make_unique<host::MemoryStream>(std::vector<uint8_t>(data, data + size));
    return source;
}

} // namespace

void RaiseOpenFailure(const host::Result &failure, const std::string &name, py::handle fileName)
{
    const std::string message = name + ": " + failure.Message();
    // No case needs a break, since every branch raises. For the open and read failures the errno
    // is worked out from the failure's detail text.
    switch (failure.status) {
    case host::Status::IsDirectory:
        RaiseFileError(message, EISDIR, fileName);
    case host::Status::CannotOpen:
    case host::Status::ReadFailed:
        RaiseFileError(message, ErrnoOfReason(failure.detail), fileName);
    case host::Status::NotPfsDocument:
        Raise(ErrorKind::NotPfsDocument, message);
    default:
        Raise(ErrorKind::Error, message);
    }
}

py::object FileNameOf(py::handle src)
{
    // os.fspath unwraps a path object to the str or bytes inside: Path("a.pfs") gives "a.pfs". A
    // bytes document has no name and gives None.
    if (IsPathLike(src)) {
        return py::module_::import("os").attr("fspath")(src);
    }
    return py::getattr(src, "name", py::none());
}

// bytes is deliberately not a path here, as it is taken for the document's content; a str is
// always a path.
bool IsPathLike(py::handle src)
{
    return py::isinstance<py::str>(src) || py::hasattr(src, "__fspath__");
}

std::string FsPath(py::handle path)
{
    py::module_ os = py::module_::import("os");
    py::object encoded = os.attr("fsencode")(os.attr("fspath")(path));
    return encoded.cast<std::string>();
}

Source OpenSource(py::handle src, InputLimit limit)
{
    if (IsPathLike(src)) {
        std::string path = FsPath(src);
        if (path.empty()) {
            throw py::value_error("the path is empty");
        }
        // C calls end a path at the first NUL, so "a\0b" would otherwise open the file "a".
        if (path.find('\0') != std::string::npos) {
            throw py::value_error("the path holds a NUL character");
        }
        Source source;
        source.name = path;
        source.path = path;
        // As pfsconv opens it: a regular file where it lies, a pipe or a
        // device copied within the limit. "-" is a file of that name here.
        host::InputLimits limits;
        limits.maxBytes = limit;
        host::Result opened;
        {
            // Opening can block, and a pipe is copied here, so other Python threads may run
            // meanwhile. The failure is raised after the block, with the GIL held again.
            py::gil_scoped_release released;
            opened = host::OpenInput(path == "-" ? "./-" : path, source.stream, limits);
        }
        if (!opened) {
            RaiseOpenFailure(opened, source.name, FileNameOf(src));
        }
        // stat follows symbolic links, so the identity is that of the file linked to. If it fails,
        // file stays empty and the source is still usable.
        if (struct stat info{}; ::stat(path.c_str(), &info) == 0) {
            source.file = IdOf(info);
        }
        return source;
    }
    // Tested before read(), so an object offering both, such as an mmap, is taken as bytes from
    // its start, whatever its read position.
    if (PyObject_CheckBuffer(src.ptr())) {
        return OpenBuffer(src);
    }
    if (py::hasattr(src, "read")) {
        return OpenFileObject(src, limit);
    }
    throw py::type_error("src must be a path (str or os.PathLike), the document's bytes "
                         "(bytes, bytearray, memoryview) or a binary file object, not " +
                         TypeName(src));
}

} // namespace pfs::python
