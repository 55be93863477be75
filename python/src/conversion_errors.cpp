/*
 * Maps the result of a conversion that wrote nothing to one Python exception. The refusals of an
 * output come first, then a document of another kind, then write and read failures with their
 * errno, and whatever is left becomes the general Error.
 */
#include "python/src/conversion_errors.h"

#include "convert/outcome.h"
#include "host/status.h"
#include "python/src/call_arguments.h"
#include "python/src/errors.h"
#include "python/src/sources.h"

#include <cerrno>
#include <optional>
#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace pfs::python {

void RaiseFor(const convert::ConversionResult &r, const std::string &name, py::handle src)
{
    // Needs the Python error to be set on this thread already, with the GIL held; the constructor
    // picks it up.
    if (r.outcome == convert::Outcome::Interrupted) {
        throw py::error_already_set(); // a KeyboardInterrupt from the signal check
    }
    const std::optional<convert::FileMessage> named =
        convert::SubjectMessage(r, name, "force=True overwrites it");
    const std::string message = named ? named->name + ": " + named->reason : name + ": " + r.reason;
    const bool aboutOutputFile = r.subject == convert::Subject::Output && !r.output.empty();
    // The cases without a break count on RaiseFileError not returning.
    switch (r.refusal) {
    case convert::Refusal::Exists:
        RaiseFileError(message, EEXIST, DecodedPath(r.output), true);
    case convert::Refusal::IsDirectory:
        RaiseFileError(message, EISDIR, DecodedPath(r.output));
    case convert::Refusal::NotRegular:
        // A reason that yields no errno leaves the switch and ends as a general Error, unless a
        // test below fits it.
        if (const int error = ErrnoOfReason(r.reason); error != 0) {
            RaiseFileError(message, error, DecodedPath(r.output));
        }
        break;
    case convert::Refusal::IsInput:
    case convert::Refusal::None:
        break;
    }
    if (r.outcome == convert::Outcome::NotPfs) {
        Raise(ErrorKind::NotPfsDocument, message);
    }
    if (r.refusal == convert::Refusal::None && aboutOutputFile) {
        // The output could not be made or written ("cannot write: No space
        // left on device").
        RaiseFileError(message, ErrnoOfReason(r.reason), DecodedPath(r.output));
    }
    // Read failures are told apart by the opening words of the reason, so those must stay the text
    // Describe gives.
    if (r.subject == convert::Subject::Input &&
        r.reason.starts_with(host::Describe(host::Status::ReadFailed))) {
        RaiseFileError(message, ErrnoOfReason(r.reason), FileNameOf(src));
    }
    Raise(ErrorKind::Error, message);
}

} // namespace pfs::python
