// The length and SHA-256 of a document's bytes as its stream gives them,
// for Document.metadata when read(sha256=True) asks: a second read of the
// input, from its start, after the conversion.
#ifndef PFS_PYTHON_STREAM_DIGEST_H
#define PFS_PYTHON_STREAM_DIGEST_H

#include "digest/sha256.h"
#include "host/stream.h"

#include <optional>

namespace pfs::python {

// Reads stream through from its start; none when a read or the seek fails.
// A Python file object's stream takes the GIL itself: call it without.
std::optional<digest::FileDigest> DigestStream(host::Stream &stream);

} // namespace pfs::python

#endif
