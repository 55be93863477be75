/*
 * Turns failures of the C++ side into Python exceptions. RegisterErrors fills g_classes and must
 * run before a class is raised from it. The raising functions set the Python error first and then
 * throw py::error_already_set, whose constructor picks up the error just set, so the order of
 * those two steps matters. File errors get their class from the package's Python code and not from
 * the array.
 */
#include "python/src/errors.h"

#include "python/src/text.h"

#include <cerrno>
#include <cstring>

namespace py = pybind11;

namespace pfs::python {

namespace {

// The classes live as long as the interpreter: the module holds them too.
PyObject *g_classes[3] = {};

PyObject *Make(py::module_ &m, const char *name, PyObject *base, const char *doc)
{
    std::string qualified = std::string("pfsfilter.") + name;
    PyObject *cls = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, base, nullptr);
    if (cls == nullptr) {
        throw py::error_already_set();
    }
    m.add_object(name, py::handle(cls));
    return cls;
}

} // namespace

void RegisterErrors(py::module_ &m)
{
    // Made first, because the other two take it as their base: catching pfsfilter.Error catches
    // them as well.
    PyObject *error = Make(m, "Error", PyExc_Exception,
                           "Base class of the errors of pfsfilter. The message is the one "
                           "pfsconv prints: 'PATH: reason'.");
    // The enum value is the index: Error 0, NotPfsDocument 1, ModuleError 2. OutputExists is 3 and
    // has no slot, so Raise branches off for it first.
    g_classes[int(ErrorKind::Error)] = error;
    g_classes[int(ErrorKind::NotPfsDocument)] =
        Make(m, "NotPfsDocument", error,
             "The input is not a document of the PFS family (raised by read, events and "
             "convert; identify returns None instead).");
    g_classes[int(ErrorKind::ModuleError)] =
        Make(m, "ModuleError", error, "The filter module could not be found, loaded or accepted.");
}

void Raise(ErrorKind kind, const std::string &message)
{
    if (kind == ErrorKind::OutputExists) {
        RaiseFileError(message, EEXIST, py::none(), true);
    }
    // The message may name a file whose name is not UTF-8.
    PyErr_SetObject(g_classes[int(kind)], LenientText(message).ptr());
    throw py::error_already_set();
}

void RaiseWithRecords(ErrorKind kind, const std::string &message, const py::object &records)
{
    // Builds the instance itself, since the records belong to this one error and not to its class.
    py::object error =
        py::reinterpret_borrow<py::object>(py::handle(g_classes[int(kind)]))(LenientText(message));
    error.attr("records") = records;
    PyErr_SetObject(g_classes[int(kind)], error.ptr());
    throw py::error_already_set();
}

void RaiseFileError(const std::string &message,
                    int error,
                    py::handle filename,
                    bool outputExists,
                    const py::object &records)
{
    py::object make = py::module_::import("pfsfilter._errors").attr("file_error");
    py::object e = make(LenientText(message), error, filename, outputExists);
    if (!records.is_none()) {
        e.attr("records") = records;
    }
    // file_error chooses the class, so the type is read from the instance it returned.
    PyErr_SetObject(reinterpret_cast<PyObject *>(Py_TYPE(e.ptr())), e.ptr());
    throw py::error_already_set();
}

int ErrnoOfReason(std::string_view reason)
{
    // Linux's errno values end below 134; strerror names each of them. The
    // longest text that ends the reason is the one.
    int found = 0;
    // Starting at 0 keeps an empty text from matching. Between texts of equal length, the lower
    // errno stays.
    size_t length = 0;
    for (int e = 1; e < 134; ++e) {
        const std::string_view text = std::strerror(e);
        if (text.size() > length && reason.ends_with(text)) {
            found = e;
            length = text.size();
        }
    }
    return found;
}

} // namespace pfs::python
