// The package's exceptions: pfsfilter.Error and, under it, NotPfsDocument,
// ModuleError and the errors of files (pfsfilter/_errors.py: FileError,
// OutputExists, ...). Each carries the message pfsconv prints for the same
// case ("PATH: reason").
#ifndef PFS_PYTHON_ERRORS_H
#define PFS_PYTHON_ERRORS_H

#include <pybind11/pybind11.h>
#include <string>
#include <string_view>

namespace pfs::python {

enum class ErrorKind { Error, NotPfsDocument, ModuleError, OutputExists };

// Creates the exception classes in the extension module.
void RegisterErrors(pybind11::module_ &m);

// Raises one of them (the GIL must be held); bytes of the message that are
// not UTF-8 (a file's name) show as \xNN. OutputExists is a FileError
// (below) with errno EEXIST.
[[noreturn]] void Raise(ErrorKind kind, const std::string &message);
// Raises it with records, the batch's records, as its attribute `records`:
// the conversions happened and were published whatever made the call fail
// (the report could not be written), and the caller learns of each.
[[noreturn]] void
RaiseWithRecords(ErrorKind kind, const std::string &message, const pybind11::object &records);

// Raises the pfsfilter.FileError of a file that could not be opened, read
// or written: an OSError too, of the subclass Python gives error (0: none
// known, errno None), filename the file's name as the caller gave it;
// records, when given, are its records attribute (RaiseWithRecords).
[[noreturn]] void RaiseFileError(const std::string &message,
                                 int error,
                                 pybind11::handle filename,
                                 bool outputExists = false,
                                 const pybind11::object &records = pybind11::none());

// The errno whose system text ends reason ("cannot open: No such file or
// directory"), 0 when none does: the host library and the core say a system
// failure in its words (strerror) alone.
int ErrnoOfReason(std::string_view reason);

} // namespace pfs::python

#endif
