// One document read for pfsfilter.read() and read_files(): its model and its
// text in one conversion (ModelOutputType), and then, when asked, the
// length and SHA-256 of its bytes.
#ifndef PFS_PYTHON_DOCUMENT_READING_H
#define PFS_PYTHON_DOCUMENT_READING_H

#include "convert/conversion.h"
#include "digest/sha256.h"
#include "host/module.h"
#include "host/stream.h"
#include "python/src/document_model.h"

#include <optional>
#include <pybind11/pybind11.h>
#include <string>

namespace pfs::python {

struct DocumentRead {
    DocumentModel model;
    std::string text;
    convert::ConversionResult result;
    // With sha256, when the second read succeeded.
    std::optional<digest::FileDigest> digest;
};

// Reads stream whole with job (a job of ModelOutputType()). Needs no GIL: a
// Python file object's stream takes it itself.
DocumentRead ReadDocument(const host::Module &module,
                          host::Stream &stream,
                          const convert::Job &job,
                          bool sha256);

// The pfsfilter.Document of a read that wrote its output (result.Written()),
// the GIL held; the text is taken out of read.
pybind11::object DocumentOf(DocumentRead &read);

} // namespace pfs::python

#endif
