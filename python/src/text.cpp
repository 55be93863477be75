/*
 * Converts between bytes and Python str through the C API, turning a null result into a C++
 * exception that carries the pending Python error.
 */
#include "python/src/text.h"

namespace py = pybind11;

namespace pfs::python {

py::str FsDecode(std::string_view bytes)
{
    PyObject *s = PyUnicode_DecodeFSDefaultAndSize(bytes.data(), Py_ssize_t(bytes.size()));
    if (s == nullptr) {
        throw py::error_already_set();
    }
    // The decoder returned a new reference; stealing it hands over ownership, where borrowing
    // would leak the string.
    return py::reinterpret_steal<py::str>(s);
}

std::string FsEncode(py::handle str)
{
    PyObject *b = PyUnicode_EncodeFSDefault(str.ptr());
    if (b == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::bytes>(b).cast<std::string>();
}

py::str LenientText(std::string_view utf8)
{
    PyObject *s = PyUnicode_DecodeUTF8(utf8.data(), Py_ssize_t(utf8.size()), "backslashreplace");
    if (s == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::str>(s);
}

} // namespace pfs::python
