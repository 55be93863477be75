// The package's exceptions: pfsfilter.Error and, under it, NotPfsDocument,
// ModuleError and OutputExists. Each carries the message pfsconv prints for
// the same case ("PATH: reason").
#ifndef PFS_PYTHON_ERRORS_H
#define PFS_PYTHON_ERRORS_H

#include <pybind11/pybind11.h>
#include <string>

namespace pfs::python {

enum class ErrorKind { Error, NotPfsDocument, ModuleError, OutputExists };

// Creates the exception classes in the extension module.
void RegisterErrors(pybind11::module_ &m);

// Raises one of them (the GIL must be held); bytes of the message that are
// not UTF-8 (a file's name) show as \xNN.
[[noreturn]] void Raise(ErrorKind kind, const std::string &message);
// Raises it with records, the batch's records, as its attribute `records`:
// the conversions happened and were published whatever made the call fail
// (the report could not be written), and the caller learns of each.
[[noreturn]] void
RaiseWithRecords(ErrorKind kind, const std::string &message, const pybind11::object &records);

} // namespace pfs::python

#endif
