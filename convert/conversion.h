// Converting one document: identification, the reads through the filter
// module, the renderer of the output type asked for, and the outcome. The
// one place where a document becomes an output, for every front end.
#ifndef PFS_CONVERT_CONVERSION_H
#define PFS_CONVERT_CONVERSION_H

#include "convert/outcome.h"
#include "host/gaps/bad_sector_map.h"
#include "host/gaps/image_runs.h"
#include "host/module.h"
#include "host/stream.h"
#include "render/output_types.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace pfs::convert {

// How to convert: into which output type, with which renderer options
// (running lines, the document's title, ...), and when to stop.
struct Job {
    const render::OutputType *type = nullptr; // render::FindOutputType("html")
    render::RenderOptions render;
    // Asked at every paragraph end; true stops the conversion (Interrupted).
    // Empty: never stopped.
    std::function<bool()> stop;
    // How much of a pipe or a device is read (--max-input).
    host::InputLimits input;
    // A document whose estimated need passes this many bytes is refused
    // before converting (--max-memory); 0: no limit.
    uint64_t maxMemory = 0;
    // The ddrescue mapfile of the input (--bad-sectors), read against its
    // size (of the image, for a file inside one); null when none was given.
    // The filler and the zeros and 0xF6 sectors of the body are found
    // without it.
    std::shared_ptr<const host::BadSectorMap> badSectors;
    // Where the document lies in the disk image it is read from, for a
    // file inside one: the image's sectors and its map (badSectors, of the
    // image then) reach the document through these runs. Nothing for a
    // plain file.
    std::optional<host::ImageRuns> imageRuns;
};

// Converts the document that input reads into out, which receives the
// rendered bytes and nothing else. known: the format as the caller
// identified it already (a batch's plan), so that the stream is not
// identified again; without it the document is identified here. The result
// is Converted, Damaged (with the offset where the data ended, or the first
// unreadable range's; the ranges are read around and listed), NotPfs,
// Failed (reason set) or Interrupted. Whether out could be written is
// checked: a stream that went bad fails the conversion.
ConversionResult Convert(const host::Module &module,
                         host::Stream &input,
                         std::ostream &out,
                         const Job &job,
                         const std::optional<host::Format> &known = std::nullopt);

} // namespace pfs::convert

#endif
