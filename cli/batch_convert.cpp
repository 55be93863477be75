/*
 * Takes one input through opening, identification, filter and renderer, and reduces what happened
 * to one outcome with a message. BatchConverter binds the module, the renderer entry and the
 * options into a function, and each call of it builds its own stream, renderer and document. After
 * the reading, an interruption is looked for before any failure is.
 */
#include "cli/batch_convert.h"

#include "cli/convert.h"
#include "host/document.h"
#include "host/identify.h"
#include "host/stream.h"

namespace pfs::cli {
namespace {

FileResult ConvertOne(const host::Module &module,
                      const render::RendererEntry &entry,
                      render::RenderOptions options,
                      const std::filesystem::path &input,
                      std::ostream &out,
                      const std::filesystem::path &outPath,
                      const std::function<bool()> &stop)
{
    std::unique_ptr<host::Stream> stream;
    const host::Result opened = host::OpenInput(input.string(), stream);
    if (opened.status == host::Status::Cancelled) {
        return {FileOutcome::Interrupted, {}};
    }
    if (!opened) {
        return {FileOutcome::Failed, opened.Message()};
    }
    if (!host::Identify(*stream)) {
        // A file that could not be read also fails to identify, so the stream is asked which of
        // the two it was.
        if (stream->Failed()) {
            return {FileOutcome::Failed, std::string(host::Describe(host::Status::ReadFailed))};
        }
        return {FileOutcome::NotPfs, std::string(host::Describe(host::Status::NotPfsDocument))};
    }
    // options is this call's own copy, so the title does not reach other files.
    options.title = input.filename().string();
    render::Output output(out, outPath);
    const std::unique_ptr<render::Renderer> renderer = entry.make(output, options);
    host::Document doc(module);
    doc.SetCancelCheck(stop);
    host::Result result = doc.Open(*stream, renderer->Callbacks());
    if (result) {
        result = doc.ReadToEnd();
    }
    // Returns without Finish, leaving the output incomplete.
    if (result.status == host::Status::Cancelled || stop()) {
        return {FileOutcome::Interrupted, {}};
    }
    if (result.status == host::Status::NotPfsDocument) {
        // The detector saw a signature, but the module refused the document.
        return {FileOutcome::NotPfs, result.Message()};
    }
    // Finished even when the reading failed, but a read error is reported ahead of a write error.
    const bool written = renderer->Finish();
    doc.Close();
    if (!result) {
        return {FileOutcome::Failed, result.Message()};
    }
    if (!written) {
        return {FileOutcome::Failed, "cannot write the output"};
    }
    if (result.status == host::Status::DataEnded) {
        return {FileOutcome::Damaged, kTruncatedMessage};
    }
    return {FileOutcome::Converted, {}};
}

} // namespace

ConvertFn BatchConverter(const host::Module &module,
                         const render::RendererEntry &renderer,
                         const render::RenderOptions &options)
{
    // The module and the renderer entry are held by reference and must outlive the returned
    // function; the options are copied.
    return [&module, &renderer, options](const std::filesystem::path &input, std::ostream &out,
                                         const std::filesystem::path &outPath,
                                         const std::function<bool()> &stop) {
        return ConvertOne(module, renderer, options, input, out, outPath, stop);
    };
}

} // namespace pfs::cli
