// The Python classes of pfsfilter.read(): Document, Paragraph, Run,
// RunningLine. Each object is built once, when the document is read, and
// holds plain values.
#ifndef PFS_PYTHON_DOCUMENT_TYPES_H
#define PFS_PYTHON_DOCUMENT_TYPES_H

#include "digest/sha256.h"
#include "python/src/document_model.h"

#include <cstdint>
#include <optional>
#include <pybind11/pybind11.h>
#include <string>

namespace pfs::python {

void RegisterDocumentTypes(pybind11::module_ &m);

struct ReadFacts {
    pybind11::object format;
    bool complete = true;
    std::optional<uint64_t> damageOffset;
    // The input's length and SHA-256, when they were asked for.
    std::optional<digest::FileDigest> digest;
};

// Builds the Document of a model (the GIL held).
pybind11::object MakeDocument(const DocumentModel &model, std::string text, const ReadFacts &facts);

} // namespace pfs::python

#endif
