/*
 * Turns a format id into the Python object that describes it. The id is the key to everything
 * else: Describe looks the other fields up in the family table, MakeFormat wraps the result for
 * callers in C++, and unpickling goes through Describe again. The fields are read-only in Python,
 * so the hash of an object cannot change while it is in a set or a dict.
 */
#include "python/src/format_info.h"

#include "family/format_family.h"

#include <pybind11/stl.h>

namespace py = pybind11;

namespace pfs::python {

namespace {

// Copies the table's entry into strings the object owns. The id is the one passed in and is not
// read back from the entry that was found.
FormatInfo Describe(int id)
{
    const family::Format &f = family::FormatOrFallback(id);
    FormatInfo info;
    info.id = id;
    info.name = f.name;
    info.version = f.version;
    // A null puid in the table leaves the optional empty, which Python sees as None; assigning the
    // null pointer to a string would be undefined behaviour.
    if (f.puid != nullptr) {
        info.puid = f.puid;
    }
    info.mime = f.mime;
    return info;
}

} // namespace

void RegisterFormat(py::module_ &m)
{
    // Equality compares all the fields and the hash uses the id alone. That keeps Python's rule,
    // since equal objects have equal ids and thus equal hashes.
    py::class_<FormatInfo>(m, "Format", "A format of the PFS family, as identification names it.")
        .def_readonly("id", &FormatInfo::id, "The format id, e.g. 1013.")
        .def_readonly("name", &FormatInfo::name, "The format's name, e.g. 'PFS: WRITE B'.")
        .def_readonly("version", &FormatInfo::version, "The version within the product, e.g. 'B'.")
        .def_readonly("puid", &FormatInfo::puid,
                      "The PRONOM identifier, e.g. 'fmt/1414', or None where there is none.")
        .def_readonly("mime", &FormatInfo::mime, "The MIME type.")
        .def("__eq__", [](const FormatInfo &a, const FormatInfo &b) { return a == b; })
        .def("__hash__", [](const FormatInfo &f) { return py::hash(py::int_(f.id)); })
        .def("__repr__",
             [](const FormatInfo &f) {
                 // The name goes through Python's repr for its quotes and escapes, e.g.
                 // Format(id=1013, name='PFS: WRITE B').
                 return "Format(id=" + std::to_string(f.id) +
                        ", name=" + py::repr(py::str(f.name)).cast<std::string>() + ")";
             })
        // Pickled as its id: the family table gives the rest.
        .def(py::pickle([](const FormatInfo &f) { return py::make_tuple(f.id); },
                        [](const py::tuple &t) {
                            // The state comes from outside this process, so its shape is checked
                            // before t[0] is read.
                            if (t.size() != 1) {
                                throw py::value_error("not the state of a pfsfilter.Format");
                            }
                            return Describe(t[0].cast<int>());
                        }));
}

py::object MakeFormat(int id)
{
    return py::cast(Describe(id));
}

} // namespace pfs::python
