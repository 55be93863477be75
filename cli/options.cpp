#include "cli/options.h"

#include "cli/exit_codes.h"
#include "cli/file_list_options.h"
#include "convert/job_pool.h"
#include "render/output_types.h"

#include <CLI/CLI.hpp>
#include <iostream>

#ifndef PFS_VERSION
#    define PFS_VERSION "unknown"
#endif

namespace pfs::cli {

namespace {

std::string Footer()
{
    std::string text = "Output types:\n";
    for (const render::OutputType &e : render::OutputTypes()) {
        text += "  " + std::string(e.name) +
                std::string(10 - std::min<size_t>(e.name.size(), 9), ' ') + std::string(e.summary) +
                "\n";
    }
    text += "\nThe filter module is taken from --module, else $PFSFILTER_MODULE, else\n"
            "beside the program. Exit status: 0 all converted, 1 some file failed\n"
            "(each is reported as PATH: reason), 2 usage error, 130 interrupted.";
    return text;
}

} // namespace

std::optional<int> ParseOptions(int argc, char **argv, Options &options)
{
    CLI::App app{"Converts documents of the PFS family for DOS (PFS: Write, Professional\n"
                 "Write, IBM Writing Assistant, PFS: First Choice) to text, HTML, RTF, JSON\n"
                 "or OpenDocument, or names their formats (--identify).",
                 "pfsconv"};
    app.set_version_flag("--version", std::string("pfsconv ") + PFS_VERSION);
    app.footer(Footer());

    app.add_option("-t,--type", options.type, "Output type")
        ->check(CLI::IsMember(render::OutputTypeNames()))
        ->capture_default_str();
    app.add_option("-o,--output", options.output,
                   "Output file (one input) or folder (several inputs, -r, or a folder that "
                   "exists); without it, standard output");
    app.add_flag("!--no-header-footer", options.headerFooter,
                 "Leave out the running header and footer lines");
    app.add_option("--module", options.module, "The filter module (libpfsfilter.so) to load");
    app.add_flag("--force", options.force, "Overwrite an existing output file");
    app.add_flag("--identify", options.identify,
                 "Print each file's format, PATH: NAME (ID), and convert nothing");
    app.add_flag("--json", options.json, "With --identify: one JSON object per line and file");
    app.add_flag("-r,--recursive", options.recursive,
                 "Convert every PFS document in the folders given (with --identify, name "
                 "every file in them); -o names the output folder");
    app.add_option("-j,--jobs", options.jobs, "Parallel jobs of a batch (default: the cores)")
        ->check(CLI::Range(1u, convert::kMaxJobs));
    app.add_option("FILE", options.inputs, "Documents to read; - is standard input");

    AddFileListOptions(app, options);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        int status = app.exit(e);
        return status == 0 ? kExitOk : kExitUsage;
    }
    if (const char *problem = FileListProblem(options)) {
        std::cerr << "pfsconv: " << problem << '\n';
        return kExitUsage;
    }
    if (options.json && !options.identify) {
        std::cerr << "pfsconv: --json goes with --identify\n";
        return kExitUsage;
    }
    // With several inputs or -r, -o names the folder of the outputs.
    if (!options.identify && (options.recursive || options.inputs.size() > 1) &&
        (!options.output || *options.output == "-")) {
        if (options.recursive) {
            std::cerr << "pfsconv: -r needs -o OUTDIR, the folder of the outputs\n";
            return kExitUsage;
        }
        if (options.output) {
            std::cerr << "pfsconv: -o - takes exactly one input\n";
            return kExitUsage;
        }
    }
    return std::nullopt;
}

} // namespace pfs::cli
