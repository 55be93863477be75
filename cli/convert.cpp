/*
 * Converts one document by feeding the module's events to a renderer. The input is opened first,
 * then the place to write is chosen, and the renderer is made on it before the document is opened
 * with its callbacks. After the read, Finish completes the output, and only then is a file
 * committed under its name or a scratch file copied to out. An early return skips that last step.
 */
#include "cli/convert.h"

#include "cli/interrupt.h"
#include "cli/output_file.h"
#include "cli/report.h"
#include "host/document.h"
#include "host/stream.h"

#include <fstream>

namespace pfs::cli {

namespace {

// Copies a finished package file to the stream (standard output).
bool CopyFile(const std::filesystem::path &from, std::ostream &to)
{
    std::ifstream in(from, std::ios::binary);
    to << in.rdbuf();
    // Flushed before the result is taken, so that a write error still held back by buffering is
    // seen.
    to.flush();
    return bool(in) || in.eof() ? bool(to) : false;
}

} // namespace

Outcome ConvertFile(const host::Module &module,
                    const std::string &input,
                    const ConvertSettings &settings,
                    std::ostream &out)
{
    const render::RendererEntry &entry = *settings.renderer;

    std::unique_ptr<host::Stream> stream;
    host::Result opened = host::OpenInput(input, stream);
    // A cancelled open is passed on without a message, unlike the failures below.
    if (opened.status == host::Status::Cancelled) {
        return Outcome::Interrupted;
    }
    if (!opened) {
        ReportFile(input, opened.Message());
        return Outcome::Failed;
    }

    // Where the renderer writes: the temporary file of -o, a scratch file
    // for a package going to standard output, or standard output itself.
    OutputFile file;
    // An output path of "-" counts as none: a renderer that writes a file then gets a scratch
    // file, another writes straight to out.
    bool toFile = settings.outputPath && *settings.outputPath != "-";
    if (toFile) {
        std::string why = file.Prepare(*settings.outputPath, settings.inputs, settings.force);
        if (!why.empty()) {
            ReportFile(*settings.outputPath, why);
            return Outcome::Failed;
        }
    } else if (entry.writesFile) {
        std::string why = file.PrepareScratch();
        if (!why.empty()) {
            ReportFile(input, why);
            return Outcome::Failed;
        }
    }
    bool usesFile = toFile || entry.writesFile;
    render::Output output(usesFile ? static_cast<std::ostream &>(file.Stream()) : out,
                          usesFile ? file.TempPath() : std::filesystem::path());
    render::RenderOptions renderOptions = settings.renderOptions;
    // "letters/MEMO.DOC" gives the title "MEMO.DOC"; standard input has no name, so the caller's
    // title stays.
    if (input != "-") {
        renderOptions.title = std::filesystem::path(input).filename().string();
    }
    std::unique_ptr<render::Renderer> renderer = entry.make(output, renderOptions);

    host::Document doc(module);
    doc.SetCancelCheck(&Interrupted);
    host::Result result = doc.Open(*stream, renderer->Callbacks());
    if (result) {
        result = doc.ReadToEnd();
    }
    if (result.status == host::Status::NotPfsDocument) {
        ReportFile(input, result.Message());
        return Outcome::Failed;
    }
    // The flag is asked as well as the status, since a signal can come after the last read. This
    // stands before Finish and Commit so that an interrupted document is not put in place.
    if (result.status == host::Status::Cancelled || Interrupted()) {
        return Outcome::Interrupted;
    }
    bool written = renderer->Finish();
    doc.Close();
    if (!result) {
        ReportFile(input, result.Message());
        return Outcome::Failed;
    }
    if (!written) {
        ReportFile(toFile ? *settings.outputPath : "-", "cannot write the output");
        return Outcome::Failed;
    }
    if (toFile) {
        std::string why = file.Commit();
        if (!why.empty()) {
            ReportFile(*settings.outputPath, why);
            return Outcome::Failed;
        }
    } else if (entry.writesFile) {
        // Closing writes out what the stream still buffers; CopyFile opens the file anew by its
        // path and would otherwise miss it.
        file.Stream().close();
        if (!CopyFile(file.TempPath(), out)) {
            ReportFile("-", "cannot write the output");
            return Outcome::Failed;
        }
    }
    // Reached with the output already in place: truncation adds a message and its own outcome but
    // does not withdraw what was written.
    if (result.status == host::Status::DataEnded) {
        ReportFile(input, kTruncatedMessage);
        return Outcome::Truncated;
    }
    return Outcome::Converted;
}

} // namespace pfs::cli
