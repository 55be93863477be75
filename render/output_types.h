// The output types by name, for the converter's -t: each entry says how to
// make its renderer. A new output type is one more entry in
// output_types.cpp; the converter lists and looks up names here and needs no
// change.
#ifndef PFS_RENDER_OUTPUT_TYPES_H
#define PFS_RENDER_OUTPUT_TYPES_H

#include "render/renderer.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pfs::render {

using RendererFactory = std::unique_ptr<Renderer> (*)(Output &out, const RenderOptions &options);

struct OutputType {
    std::string_view name;      // "text", the value of -t
    std::string_view summary;   // one line for --help
    std::string_view extension; // of an output file, ".txt"
    // The output is not text (a zip package): no terminal is written to.
    bool binary = false;
    RendererFactory make = nullptr;
    // Bytes of memory the renderer holds per byte of input and per tab, for
    // one that keeps the whole document until its end (libodfgen keeps
    // every element of the body, since the automatic styles come first in
    // the package); zero for one that writes as it reads.
    uint32_t memoryPerByte = 0;
    uint32_t memoryPerTab = 0;
};

// The first is the converter's default.
std::span<const OutputType> OutputTypes();
// Null when no output type has that name.
const OutputType *FindOutputType(std::string_view name);
std::vector<std::string> OutputTypeNames();

} // namespace pfs::render

#endif
