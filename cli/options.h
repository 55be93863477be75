// The converter's command line, parsed with CLI11.
#ifndef PFS_CLI_OPTIONS_H
#define PFS_CLI_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

namespace pfs::cli {

struct Options {
    std::string type = "text";         // -t: a renderer of the registry
    std::optional<std::string> output; // -o: the output file ("-": standard output)
    bool headerFooter = true;          // --no-header-footer clears it
    std::optional<std::string> module; // --module: the filter module to load
    bool force = false;                // --force: overwrite an existing output file
    bool identify = false;             // --identify: name the formats, convert nothing
    bool json = false;                 // --json: --identify prints one JSON object a file
    bool recursive = false;            // -r: convert the files in folders, -o names a folder
    std::optional<unsigned> jobs;      // -j: parallel jobs of a batch (default: the cores)
    std::vector<std::string> inputs;   // FILE...; "-" is standard input
    // A batch from a file list, and one share of a batch for job arrays.
    std::optional<std::string> filesFrom; // --files-from LIST
    bool nulSeparated = false;            // -0: LIST's paths end in NUL
    std::optional<std::string> shard;     // --shard K/N
};

// Parses the command line. Returns an exit status when the program should
// end at once (--help and --version: 0, having printed; a usage error: 2,
// having printed the message), or nothing when the options are to be run.
std::optional<int> ParseOptions(int argc, char **argv, Options &options);

} // namespace pfs::cli

#endif
