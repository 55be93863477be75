// The converter's command line, parsed with CLI11. The options come in
// groups (output, identification, batch, archive records), each added by a
// function of its own in options.cpp.
#ifndef PFS_CLI_OPTIONS_H
#define PFS_CLI_OPTIONS_H

#include "convert/job_options.h"
#include "host/gaps/bad_sector_map.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pfs::cli {

// pfsconv's command line as parsed.
struct CommandLine {
    // Output.
    std::string type = "text";         // -t, or what -o's extension names
    bool typeGiven = false;            // -t was given
    std::optional<std::string> output; // -o: the output file ("-": standard output)
    bool outputIsFolder = false;       // -o names the folder of a batch's outputs
    std::optional<std::string> module; // --module: the filter module to load
    bool force = false;                // --force: overwrite an existing output file

    // Identification and characterisation: convert nothing.
    bool identify = false;     // --identify: name the formats
    bool json = false;         // --json: --identify prints one JSON object a file
    bool siegfried = false;    // --sf: --identify prints Siegfried's JSON
    bool droidCsv = false;     // --csv: --identify prints DROID's CSV
    bool puid = false;         // --puid: --identify prints the PUID alone
    bool hash = false;         // --hash: the identification outputs carry SHA-256
    bool characterize = false; // --characterize: one XML document of the file's facts

    // Batch.
    bool recursive = false;       // -r: convert the files in folders, -o names a folder
    std::optional<unsigned> jobs; // -j: parallel jobs of a batch (default: the usable CPUs)
    bool skipExisting = false;    // --skip-existing: an output that exists is skipped
    bool keepExtension = false;   // --keep-extension: LETTER.DOC -> LETTER.DOC.html

    // Archive records.
    std::optional<std::string> report; // --report FILE (.jsonl or .csv), appended to

    // The conversion options of the core's table (--codepage, --layout,
    // --max-input, ...).
    convert::JobOptions job;

    // --bad-sectors MAPFILE: the ddrescue mapfile of the one input, and the
    // map as read against the input's size.
    std::optional<std::string> badSectorsFile;
    std::shared_ptr<const host::BadSectorMap> badSectors;

    // A batch from a file list, and one share of a batch for job arrays.
    std::optional<std::string> filesFrom; // --files-from LIST
    bool nulSeparated = false;            // -0: LIST's paths end in NUL
    std::optional<std::string> shard;     // --shard K/N

    std::vector<std::string> inputs; // FILE...; "-" is standard input

    // The command line as given, words joined by spaces (--dfxml's creator).
    std::string commandLine;
};

// The job of the options, into the output type of -t (the title aside,
// which is each input's own).
convert::Job JobOf(const CommandLine &options);

// Parses the command line. Returns an exit status when the program should
// end at once (--help and --version: 0, having printed; a usage error: 2,
// having printed the message), or nothing when the options are to be run.
std::optional<int> ParseOptions(int argc, char **argv, CommandLine &options);

} // namespace pfs::cli

#endif
