#include "python/src/conversion_errors.h"

#include "convert/outcome.h"
#include "python/src/errors.h"

#include <optional>
#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace pfs::python {

void RaiseFor(const convert::ConversionResult &r, const std::string &name)
{
    if (r.outcome == convert::Outcome::Interrupted) {
        throw py::error_already_set(); // a KeyboardInterrupt from the signal check
    }
    const ErrorKind kind = r.refusal == convert::Refusal::Exists   ? ErrorKind::OutputExists
                           : r.outcome == convert::Outcome::NotPfs ? ErrorKind::NotPfsDocument
                                                                   : ErrorKind::Error;
    const std::optional<convert::FileMessage> message =
        convert::SubjectMessage(r, name, "force=True overwrites it");
    Raise(kind, message ? message->name + ": " + message->reason : name + ": " + r.reason);
}

} // namespace pfs::python
