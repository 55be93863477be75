// The output types by name, for the converter's -t: each entry says how to
// make its renderer. A new output type is one more entry in
// output_types.cpp; the converter lists and looks up names here and needs no
// change.
#ifndef PFS_RENDER_OUTPUT_TYPES_H
#define PFS_RENDER_OUTPUT_TYPES_H

#include "render/modules/module_loader.h"
#include "render/renderer.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pfs::render {

using RendererFactory = modules::RendererFactory;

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
    // The renderer module that makes it, loaded on its first use; null for
    // the types built into every program. make returns null when the
    // module cannot be had (Unavailable says why).
    const modules::ModuleName *module = nullptr;
};

// The first is the converter's default.
std::span<const OutputType> OutputTypes();
// Null when no output type has that name.
const OutputType *FindOutputType(std::string_view name);
std::vector<std::string> OutputTypeNames();
// Why the type cannot be made by this program (its module is not installed,
// or of another build), in one line; empty when it can. Loads the type's
// module when it has one.
std::string Unavailable(const OutputType &type);

} // namespace pfs::render

#endif
