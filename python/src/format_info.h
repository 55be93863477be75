// pfsfilter.Format: a format of the family as identification names it.
#ifndef PFS_PYTHON_FORMAT_INFO_H
#define PFS_PYTHON_FORMAT_INFO_H

#include <optional>
#include <pybind11/pybind11.h>
#include <string>

namespace pfs::python {

struct FormatInfo {
    int id = 0;                      // 1013
    std::string name;                // "PFS: WRITE B"
    std::string version;             // "B"
    std::optional<std::string> puid; // "fmt/1414", none where PRONOM has no entry
    std::string mime;
    bool operator==(const FormatInfo &) const = default;
};

void RegisterFormat(pybind11::module_ &m);

// The Format of a format id of the family.
pybind11::object MakeFormat(int id);

} // namespace pfs::python

#endif
