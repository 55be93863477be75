/*
 * Checks the Python values given to the conversion functions and turns them into C++ ones,
 * throwing TypeError or ValueError before any work starts. The keyword helpers remove what they
 * take from the dict, so a caller takes its own keywords first and passes on the rest.
 */
#include "python/src/call_arguments.h"

#include "convert/job_pool.h"
#include "python/src/sources.h"
#include "python/src/text.h"

#include <string>

namespace py = pybind11;
namespace fs = std::filesystem;

namespace pfs::python {

const render::OutputType &TypeArgument(py::handle to)
{
    if (!py::isinstance<py::str>(to)) {
        throw py::type_error("the output type must be a str such as 'text', not " +
                             py::str(py::type::handle_of(to).attr("__name__")).cast<std::string>());
    }
    std::string name = to.cast<std::string>();
    // The reference returned below is to the entry found here, not to a copy.
    const render::OutputType *type = render::FindOutputType(name);
    if (type == nullptr) {
        std::string known;
        for (const std::string &n : render::OutputTypeNames()) {
            known += known.empty() ? n : ", " + n;
        }
        throw py::value_error("unknown output type '" + name + "' (the types are: " + known + ")");
    }
    return *type;
}

py::object TakeKeyword(py::dict &kwargs, const char *name, py::object fallback)
{
    if (!kwargs.contains(name)) {
        return fallback;
    }
    // The object holds its own reference, so the value outlives its removal from the dict.
    py::object value = kwargs[name];
    PyDict_DelItemString(kwargs.ptr(), name);
    return value;
}

bool TakeFlag(py::dict &kwargs, const char *name)
{
    py::object value = TakeKeyword(kwargs, name, py::bool_(false));
    // Only a real bool passes: 1, 0 or None is refused rather than read as a truth value.
    if (!PyBool_Check(value.ptr())) {
        throw py::value_error(std::string(name) + " must be True or False, not " +
                              py::repr(value).cast<std::string>());
    }
    return value.ptr() == Py_True;
}

unsigned JobsArgument(py::handle jobs)
{
    if (jobs.is_none()) {
        return convert::DefaultJobs();
    }
    // Python's bool is a subclass of int, so without the second test True would pass as one job.
    if (!py::isinstance<py::int_>(jobs) || PyBool_Check(jobs.ptr())) {
        throw py::type_error("jobs must be an int or None");
    }
    long n = jobs.cast<long>();
    // Checked while still a signed long: -1 turned into unsigned first would be a huge number.
    if (n < 1 || n > long(convert::kMaxJobs)) {
        throw py::value_error("jobs must be between 1 and " + std::to_string(convert::kMaxJobs));
    }
    return unsigned(n);
}

fs::path PathArgument(py::handle path, const char *what)
{
    if (!IsPathLike(path) && !py::isinstance<py::bytes>(path)) {
        throw py::type_error(std::string(what) + " must be a path (str or os.PathLike)");
    }
    std::string bytes = FsPath(path);
    if (bytes.empty()) {
        throw py::value_error(std::string(what) + " is empty");
    }
    return fs::path(bytes);
}

py::str DecodedPath(const fs::path &path)
{
    return FsDecode(path.string());
}

} // namespace pfs::python
