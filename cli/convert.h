// Converting one document: input, renderer, output, and the message when it
// fails. The converter's main loop, and later its batch mode, call this once
// per file.
#ifndef PFS_CLI_CONVERT_H
#define PFS_CLI_CONVERT_H

#include "host/module.h"
#include "render/registry.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pfs::cli {

enum class Outcome {
    Converted,   // the whole document was written
    Truncated,   // the data ended early: what was read was written
    Failed,      // nothing was written (reported on stderr)
    Interrupted, // stopped by a signal; nothing left behind
};

struct ConvertSettings {
    const render::RendererEntry *renderer = nullptr;
    render::RenderOptions renderOptions;
    // The output file, or none for the stream given to ConvertFile.
    std::optional<std::string> outputPath;
    bool force = false;
    // Every input of the run: an output file is never one of them.
    std::vector<std::string> inputs;
};

// Converts the document at input ("-": standard input) to settings'
// output file, or else to out. Reports a failure as "PATH: reason".
Outcome ConvertFile(const host::Module &module,
                    const std::string &input,
                    const ConvertSettings &settings,
                    std::ostream &out);

// The message for a truncated document.
inline constexpr const char *kTruncatedMessage = "the data ends before the end of the document";

} // namespace pfs::cli

#endif
