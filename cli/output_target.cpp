/*
 * Decides whether -o means one file, a folder or standard output, and which output type applies.
 * ResolveOutput looks at the target once and settles the folder question first, because a folder
 * leaves the type as it is; only for a single file without -t does it read the type off the name.
 */
#include "cli/output_target.h"

#include "render/output_types.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace pfs::cli {

namespace fs = std::filesystem;

namespace {

std::string LowerExtension(std::string_view name)
{
    // Without a slash find_last_of returns npos, and adding 1 wraps to 0, so the whole name is
    // kept.
    const std::string_view base = name.substr(name.find_last_of('/') + 1);
    const size_t dot = base.find_last_of('.');
    // A leading dot marks a hidden file, not an extension: ".html" gives nothing, while
    // "dir/a.b.HTM" gives ".htm".
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    std::string ext(base.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return char(std::tolower(uint8_t(c))); });
    return ext;
}

} // namespace

const char *OutputTypeOfName(std::string_view name)
{
    const std::string ext = LowerExtension(name);
    if (ext.empty()) {
        return nullptr;
    }
    if (ext == ".htm") {
        return "html";
    }
    for (const render::OutputType &type : render::OutputTypes()) {
        if (type.extension == ext) {
            // Callers read this as a C string, so the table's names must end in NUL and outlive
            // the result.
            return type.name.data();
        }
    }
    return nullptr;
}

std::optional<std::string> ResolveOutput(CommandLine &o)
{
    const bool toStdout = !o.output || *o.output == "-";
    std::error_code ec;
    // With ec a missing target is no exception but a status for which exists() is false.
    const fs::file_status status = toStdout ? fs::file_status{} : fs::status(*o.output, ec);
    const bool exists = !toStdout && fs::exists(status);
    // The options that make a batch of files, whatever -o looks like.
    const bool folderGiven = o.recursive || o.filesFrom || o.shard;
    o.outputIsFolder =
        folderGiven ||
        (!toStdout && (o.output->back() == '/' || (exists && fs::is_directory(status))));
    if (o.outputIsFolder) {
        if (toStdout) {
            // Standard output gets here only through folderGiven, so --shard is what remains when
            // the other two are not set.
            const std::string mode = o.recursive ? "-r" : o.filesFrom ? "--files-from" : "--shard";
            return o.output ? "-o - is standard output; " + mode +
                                  " writes files into a folder, -o OUTDIR"
                            : mode + " needs -o OUTDIR, the folder of the outputs";
        }
        if (exists && !fs::is_directory(status)) {
            return "-o " + *o.output + " exists and is not a folder; a batch writes into a folder";
        }
        return std::nullopt; // a folder output without -t gives text
    }
    if (!toStdout && o.inputs.size() > 1) {
        return "-o " + *o.output + " names one file, but " + std::to_string(o.inputs.size()) +
               " inputs were given (end it in / for a folder of outputs)";
    }
    if (o.typeGiven || toStdout) {
        return std::nullopt;
    }
    // An existing file that is not a regular file (/dev/null, a pipe) and a
    // name without an extension give text, as does a folder output.
    if ((exists && !fs::is_regular_file(status)) || LowerExtension(*o.output).empty()) {
        return std::nullopt;
    }
    if (const char *type = OutputTypeOfName(*o.output)) {
        o.type = type;
        return std::nullopt;
    }
    return "-o " + *o.output + ": " + LowerExtension(*o.output) +
           " names no output type; give -t TYPE";
}

} // namespace pfs::cli
