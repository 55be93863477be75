/*
 * Declares the options for file lists and shards, and checks them together once parsing has filled
 * CommandLine. The form of K/N is checked during parsing; combinations wait for FileListProblem,
 * since they depend on other options and on the FILE arguments.
 */
#include "cli/file_list_options.h"

#include "convert/file_list.h"

#include <CLI/CLI.hpp>

namespace pfs::cli {

void AddFileListOptions(CLI::App &app, CommandLine &options)
{
    app.add_option("--files-from", options.filesFrom,
                   "Convert the files listed in LIST (one path a line; - is standard input) "
                   "into -o OUTDIR, each at its place under the list's longest common folder")
        ->option_text("LIST");
    app.add_flag("-0,--null", options.nulSeparated, "With --files-from: paths end in NUL");
    app.add_option("--shard", options.shard,
                   "Convert share K of N (1 <= K <= N) of the batch's inputs sorted by path")
        ->option_text("K/N")
        ->check([](const std::string &text) {
            // An empty string tells CLI11 that the value is valid, and other text is its error
            // message: 2/4 passes, 5/4 is refused.
            return convert::ParseShard(text) ? std::string() : "K/N with 1 <= K <= N";
        });
}

const char *FileListProblem(const CommandLine &options)
{
    // An output of "-" is no folder, and --identify rules one out even when -o is given.
    const bool toFolder = !options.identify && options.output && *options.output != "-";
    if (options.filesFrom) {
        if (!options.inputs.empty()) {
            return "--files-from takes no FILE arguments";
        }
        if (!toFolder) {
            return "--files-from needs -o OUTDIR, the folder of the outputs";
        }
    } else if (options.inputs.empty()) {
        return "no FILE given";
    } else if (options.nulSeparated) {
        return "-0 goes with --files-from";
    }
    if (options.shard && !toFolder) {
        return "--shard goes with a batch into -o OUTDIR";
    }
    return nullptr;
}

} // namespace pfs::cli
