// The memory a conversion needs, estimated before it starts, for the output
// types that hold the whole document until its end (OpenDocument): a
// document whose estimate passes the limit is refused rather than left to
// exhaust the machine.
#ifndef PFS_CONVERT_MEMORY_NEED_H
#define PFS_CONVERT_MEMORY_NEED_H

#include "host/stream.h"
#include "render/output_types.h"

#include <cstdint>
#include <string>

namespace pfs::convert {

// The estimate for converting the stream's document to type, in bytes; 0
// for an output type whose memory does not grow with the document. Counts
// the tab bytes of the document (a pass over it, leaving its position).
uint64_t EstimatedNeed(const render::OutputType &type, host::Stream &input);

// What any conversion holds besides the document (the program, its
// libraries, the renderer's fixed state): part of every estimate, and
// counted with what a renderer holds as it converts.
uint64_t BaseNeed();

// Half of the machine's physical memory: the default limit.
uint64_t DefaultMaxMemory();

// "512 MiB", "3 GiB": a size for a message, rounded up to whole MiB.
std::string SizeText(uint64_t bytes);

} // namespace pfs::convert

#endif
