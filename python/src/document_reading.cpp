/*
 * Converts a stream into a model and its text in one pass, then makes the Python Document from
 * them. DocumentOf moves the text out, so it can serve a read only once.
 */
#include "python/src/document_reading.h"

#include "python/src/document_types.h"
#include "python/src/format_info.h"
#include "python/src/model_output_type.h"
#include "python/src/stream_digest.h"
#include "python/src/string_output.h"

namespace py = pybind11;

namespace pfs::python {

DocumentRead
ReadDocument(const host::Module &module, host::Stream &stream, const convert::Job &job, bool sha256)
{
    DocumentRead read;
    StringOutput text(ExpectedOutputSize(stream));
    {
        ModelSlot slot(read.model);
        read.result = convert::Convert(module, stream, text, job);
    }
    read.text = text.Take();
    // The digest takes a second pass over the stream, so a conversion without output is spared it.
    if (sha256 && read.result.Written()) {
        read.digest = DigestStream(stream);
    }
    return read;
}

py::object DocumentOf(DocumentRead &read)
{
    ReadFacts facts;
    facts.format = MakeFormat(read.result.format ? read.result.format->id : 0);
    facts.complete = read.result.outcome == convert::Outcome::Converted;
    facts.damageOffset = read.result.damageOffset;
    facts.digest = read.digest;
    return MakeDocument(read.model, std::move(read.text), facts);
}

} // namespace pfs::python
