#include "python/src/py_file_stream.h"

#include <cstring>

namespace py = pybind11;

namespace pfs::python {

PyFileStream::PyFileStream(py::object file) : file_(std::move(file))
{
    readinto_ = py::hasattr(file_, "readinto");
    base_ = file_.attr("tell")().cast<uint64_t>();
}

PyFileStream::~PyFileStream() = default;

bool PyFileStream::Read(void *buffer, uint32_t size, uint32_t &count)
{
    count = 0;
    py::gil_scoped_acquire gil;
    try {
        if (readinto_) {
            py::memoryview view = py::memoryview::from_memory(buffer, py::ssize_t(size));
            py::object got = file_.attr("readinto")(view);
            // None: a non-blocking object had nothing; the document ends here.
            count = got.is_none() ? 0 : got.cast<uint32_t>();
            if (count > size) {
                count = 0;
                return false;
            }
        } else {
            py::object got = file_.attr("read")(size);
            if (!py::isinstance<py::bytes>(got)) {
                return false;
            }
            std::string_view bytes = got.cast<std::string_view>();
            if (bytes.size() > size) {
                return false;
            }
            std::memcpy(buffer, bytes.data(), bytes.size());
            count = uint32_t(bytes.size());
        }
    } catch (py::error_already_set &) {
        // The object's own error ends the document as a failed read does;
        // it is not left pending on a thread that will not see it.
        PyErr_Clear();
        return false;
    } catch (py::cast_error &) {
        return false;
    }
    position_ += count;
    return true;
}

bool PyFileStream::Seek(uint64_t position)
{
    py::gil_scoped_acquire gil;
    try {
        file_.attr("seek")(base_ + position);
    } catch (py::error_already_set &) {
        PyErr_Clear();
        return false;
    }
    position_ = position;
    return true;
}

} // namespace pfs::python
