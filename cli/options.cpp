/*
 * Turns argv into a filled CommandLine through CLI11, or into an exit status when the run should
 * end at once. The Add functions bind options to fields of the CommandLine, so parsing writes
 * straight into it. ParseOptions then checks the result in stages, and their order matters: checks
 * on the flags alone come first, then the bad-sector map, then the output target, whose type the
 * last check needs. Identification and characterization leave this sequence early, because they
 * have no output to settle.
 */
#include "cli/options.h"

#include "cli/exit_codes.h"
#include "cli/file_list_options.h"
#include "cli/option_suggestion.h"
#include "cli/output_target.h"
#include "cli/version_text.h"
#include "convert/byte_size.h"
#include "convert/job_pool.h"
#include "records/report_format.h"
#include "render/output_types.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <string>

namespace pfs::cli {

namespace {

// A size in the core's grammar, handed on as its decimal bytes.
CLI::Validator ByteSize()
{
    return CLI::Validator(
        [](std::string &input) -> std::string {
            auto size = convert::ParseByteSize(input);
            if (const auto *why = std::get_if<std::string>(&size)) {
                return *why;
            }
            // Rewriting input is how the parsed size gets out: CLI11 converts these digits to the
            // uint64_t of the option's callback. The empty string returned next means success.
            input = std::to_string(std::get<uint64_t>(size));
            return {};
        },
        "SIZE");
}

std::string Footer()
{
    std::string text = "Output types (-t, or the extension of -o FILE):\n";
    for (const render::OutputType &e : render::OutputTypes()) {
        // Pads the names to a column of ten: a name of 4 letters gets 6 spaces. The cap at 9
        // leaves a longer name one space and keeps the unsigned subtraction from wrapping.
        text += "  " + std::string(e.name) +
                std::string(10 - std::min<size_t>(e.name.size(), 9), ' ') + std::string(e.summary) +
                "\n";
    }
    text += "\nThe filter module is taken from --module, else $PFSFILTER_MODULE, else\n"
            "beside the program or from the module folder installed with it (see\n"
            "pfsconv(1)). Exit status: 0 all converted, 1 some file failed (each is\n"
            "reported as PATH: reason), 2 usage error, 130 interrupted.";
    return text;
}

// Each group of options is added by one function, so that a new group is a
// new function and one call.
void AddOutputOptions(CLI::App &app, CommandLine &o)
{
    // Only names from the output table pass, so the later lookup of a type given with -t finds its
    // row.
    app.add_option("-t,--type", o.type, "Output type (default: by -o's extension, else text)")
        ->check(CLI::IsMember(render::OutputTypeNames()))
        ->option_text("TYPE");
    app.add_option("-o,--output", o.output,
                   "Output file, - for standard output (the default), or the folder of a "
                   "batch's outputs (ends in /, exists, or -r)")
        ->option_text("OUT");
    app.add_option("--module", o.module, "The filter module (libpfsfilter.so) to load")
        ->option_text("PATH");
    app.add_flag("--force", o.force, "Overwrite an existing output file");
}

void AddIdentifyOptions(CLI::App &app, CommandLine &o)
{
    app.add_flag("--identify", o.identify,
                 "Print each file's format, PATH: NAME (ID), and convert nothing");
    app.add_flag("--json", o.json, "With --identify: one JSON object per line and file");
    app.add_flag("--sf", o.siegfried, "With --identify: one JSON document shaped like Siegfried's");
    app.add_flag("--csv", o.droidCsv,
                 "With --identify: DROID's CSV columns, a row per file and folder");
    app.add_flag("--puid", o.puid,
                 "With --identify: print only the PRONOM id of one FILE (exit 1 if none)");
    app.add_flag("--hash", o.hash, "With --identify --sf or --csv: each file's SHA-256");
    app.add_flag("--characterize", o.characterize,
                 "Print one XML document of FILE's facts (schema: "
                 "/usr/share/doc/pfsconv/characterization.xsd where installed)");
}

void AddBatchOptions(CLI::App &app, CommandLine &o)
{
    app.add_flag("-r,--recursive", o.recursive,
                 "Convert every PFS document in the folders given (with --identify, name "
                 "every file in them); -o names the output folder");
    app.add_option("-j,--jobs", o.jobs,
                   "Parallel jobs of a batch (default: the CPUs this process may use, " +
                       std::to_string(convert::DefaultJobs()) + " here)")
        ->check(CLI::Range(1u, convert::kMaxJobs))
        ->option_text("N");
    app.add_flag("--skip-existing", o.skipExisting,
                 "Leave an output that exists alone, its document recorded as the report's "
                 "last record of it says, else as reading it again finds (reruns finish "
                 "an interrupted batch)");
    app.add_flag("--keep-extension", o.keepExtension,
                 "Name outputs LETTER.DOC.html, so that names differing only in the "
                 "extension do not collide");
}

void AddArchiveOptions(CLI::App &app, CommandLine &o)
{
    app.add_option("--report", o.report,
                   "Append one record per input to FILE (.jsonl: JSON Lines, .csv: CSV)")
        ->option_text("FILE");
}

// The conversion options, one per row of the core's table.
void AddJobOptions(CLI::App &app, convert::JobOptions &o)
{
    // The callbacks below hold references to the row and to o, and run inside app.parse. Both must
    // still exist then, so the loop variable must stay a reference into the table and not become a
    // copy.
    for (const convert::JobOptionRow &row : convert::JobOptionRows()) {
        const std::string flag = convert::FlagOf(row);
        std::string help(row.help);
        if (row.kind == convert::OptionKind::Switch) {
            // A switch's flag sets the opposite of its default: for a switch that defaults to
            // true, on is false and giving the flag calls setSwitch(o, false).
            const bool on = !convert::SwitchDefault(row);
            app.add_flag_callback(
                flag, [&o, &row, on] { row.setSwitch(o, on); }, help);
            continue;
        }
        if (row.kind == convert::OptionKind::File) {
            app.add_option_function<std::string>(
                   flag, [&o, &row](const std::string &name) { row.setFile(o, name); }, help)
                ->option_text("FILE");
            continue;
        }
        // The choices only go into the help text here; no check is attached to the option. A row
        // with choices must also have a number default, since it is dereferenced.
        if (row.choices != nullptr) {
            std::string list;
            for (uint64_t v : row.choices()) {
                list += (list.empty() ? "" : ", ") + std::to_string(v);
            }
            help += ": " + list + " (default " + std::to_string(*convert::NumberDefault(row)) + ")";
        }
        CLI::Option *option = app.add_option_function<uint64_t>(
            flag, [&o, &row](uint64_t value) { row.setNumber(o, value); }, help);
        if (row.kind == convert::OptionKind::Size) {
            // This has to be transform: CLI11 lets a validator added with check() see the value
            // but not change it, so a size with a unit would reach the number conversion as typed.
            option->transform(ByteSize())->option_text("SIZE");
        } else {
            option->option_text("N");
        }
    }
}

// The ddrescue mapfile of a single input; not a conversion option of the
// core's table, since it belongs to one input alone.
void AddBadSectorsOption(CLI::App &app, CommandLine &o)
{
    // Only the name is stored while parsing. The map is read afterwards by ReadBadSectors, because
    // it needs the input's size and FILE may follow this option on the command line.
    app.add_option("--bad-sectors", o.badSectorsFile,
                   "The ddrescue mapfile of the one input (a document, or with -r a disk "
                   "image): its ranges not read are gaps, shown as such and never read as text")
        ->option_text("MAPFILE");
}

// Reads the mapfile of --bad-sectors against its one input; the problem,
// if there is one.
std::optional<std::string> ReadBadSectors(CommandLine &o)
{
    if (!o.badSectorsFile) {
        return std::nullopt;
    }
    const std::string what = "--bad-sectors " + *o.badSectorsFile;
    // With -r the one input may be a disk image: the map is of the image.
    if (o.inputs.size() != 1 || o.filesFrom) {
        return what + ": the map is of one input; give exactly one FILE";
    }
    std::error_code ec;
    const std::string &input = o.inputs.front();
    // The error_code overload returns false for a missing or unreadable input instead of throwing,
    // so those end in this message too.
    if (input == "-" || !std::filesystem::is_regular_file(input, ec)) {
        return what + ": the input must be a regular file";
    }
    const uint64_t size = std::filesystem::file_size(input, ec);
    // On failure file_size returns the largest value of its type, so ec must be tested before size
    // is used.
    if (ec) {
        return what + ": " + input + ": " + ec.message();
    }
    // The map is filled through a non-const pointer and handed to the const one in o only after a
    // complete read. Until then, and without the option, badSectors stays null.
    auto map = std::make_shared<host::BadSectorMap>();
    std::string error = host::ReadBadSectorMap(*o.badSectorsFile, size, *map);
    if (!error.empty()) {
        return "--bad-sectors " + error;
    }
    o.badSectors = std::move(map);
    return std::nullopt;
}

// CLI11 keeps names without their dashes; they are put back so that NearestOption compares them
// with the argument as typed. The positional FILE has neither a long nor a short name and is never
// suggested.
std::vector<std::string> KnownOptionNames(const CLI::App &app)
{
    std::vector<std::string> names;
    for (const CLI::Option *opt : app.get_options()) {
        for (const std::string &n : opt->get_lnames()) {
            names.push_back("--" + n);
        }
        for (const std::string &n : opt->get_snames()) {
            names.push_back("-" + n);
        }
    }
    return names;
}

// The first argument that CLI11 did not expect, out of its message
// ("The following argument was not expected: --forse").
std::string FirstUnexpected(const std::string &message)
{
    // For "The following argument was not expected: --forse" this gives "--forse". Of several
    // arguments only the first is kept, as the text is cut at the next space; a message without ":
    // " gives an empty string.
    const size_t colon = message.find(": ");
    if (colon == std::string::npos) {
        return {};
    }
    const std::string rest = message.substr(colon + 2);
    return rest.substr(0, rest.find(' '));
}

int UsageError(const std::string &message)
{
    std::cerr << "pfsconv: " << message << "\nTry 'pfsconv --help' for more information.\n";
    return kExitUsage;
}

int ParseError(const CLI::App &app, const CLI::ParseError &e)
{
    const std::string what = e.what();
    if (dynamic_cast<const CLI::ExtrasError *>(&e) != nullptr) {
        const std::string arg = FirstUnexpected(what);
        // A lone "-" is standard input, not an option, so an option needs at least one character
        // after the dash.
        if (arg.size() > 1 && arg[0] == '-') {
            std::string message = "unknown option " + arg;
            if (std::optional<std::string> near = NearestOption(arg, KnownOptionNames(app))) {
                message += " (did you mean " + *near + "?)";
            }
            return UsageError(message);
        }
        return UsageError("unexpected argument " + arg);
    }
    return UsageError(what);
}

// The combinations that make no sense, as usage errors.
std::optional<std::string> CheckCombinations(const CommandLine &o)
{
    // With --json --csv but no --identify, the first test reports --json, the first in its list.
    // With --identify added, the count of 2 fails the second test instead.
    const int forms = int(o.json) + int(o.siegfried) + int(o.droidCsv) + int(o.puid);
    if (forms > 0 && !o.identify) {
        return std::string(o.json        ? "--json"
                           : o.siegfried ? "--sf"
                           : o.droidCsv  ? "--csv"
                                         : "--puid") +
               " goes with --identify";
    }
    if (forms > 1) {
        return "--json, --sf, --csv and --puid are different forms: give one";
    }
    // Naming --identify is enough in the message only: --sf or --csv without it has already been
    // refused above, so a hash that passes here implies identification.
    if (o.hash && !(o.siegfried || o.droidCsv)) {
        return "--hash goes with --identify --sf or --identify --csv";
    }
    if (o.puid && o.inputs.size() != 1) {
        return "--identify --puid takes exactly one FILE";
    }
    // The size test must stand before inputs[0], which does not exist when no FILE was given.
    if (o.characterize && (o.identify || o.inputs.size() != 1 || o.inputs[0] == "-")) {
        return o.identify ? "--characterize and --identify are different modes: give one"
                          : "--characterize takes exactly one FILE";
    }
    if (o.skipExisting && o.force) {
        return "--skip-existing and --force contradict each other: give one";
    }
    if (o.badSectorsFile && o.identify) {
        return "--bad-sectors reads a document around its gaps; it does not go with --identify";
    }
    if (o.job.carve && (o.identify || o.characterize)) {
        // Identification walks an image's names only; a listing without the
        // documents in its free space must not pass for a carved one.
        return "--carve reads free space while converting; it does not go with --identify or "
               "--characterize";
    }
    if (o.report && (o.identify || o.characterize)) {
        return "--report records conversions; it does not go with --identify or --characterize";
    }
    if (!o.job.dfxml.empty() && o.report && *o.report == o.job.dfxml) {
        return "--report and --dfxml are different files: name two";
    }
    if (!o.job.dfxml.empty() && (o.identify || o.characterize)) {
        return "--dfxml records conversions; it does not go with --identify or --characterize";
    }
    if (o.report && !records::ReportKindOf(*o.report)) {
        return "--report " + *o.report + ": the name must end in .jsonl or .csv";
    }
    return std::nullopt;
}

} // namespace

convert::Job JobOf(const CommandLine &options)
{
    // The lookup is dereferenced unchecked, so options.type must name a row of the output table.
    // That holds for -t, which is checked against it, and for types set by ResolveOutput; the
    // default "text" must have a row too.
    return convert::JobOf(options.job, *render::FindOutputType(options.type));
}

std::optional<int> ParseOptions(int argc, char **argv, CommandLine &options)
{
    CLI::App app{"Converts documents of the PFS family for DOS (PFS: Write, Professional\n"
                 "Write, IBM Writing Assistant, PFS: First Choice) to text, HTML, RTF, JSON,\n"
                 "OpenDocument or PDF, names their formats (--identify) or describes them\n"
                 "(--characterize).",
                 "pfsconv"};
    app.footer(Footer());
    app.set_help_flag("-h,--help", "Print this help and exit");
    // Acted on only after parsing, so that a --module placed after --version still counts.
    bool version = false;
    app.add_flag("--version", version,
                 "Print the version, the filter module's path and build date, and the formats");

    AddOutputOptions(app, options);
    AddIdentifyOptions(app, options);
    AddBatchOptions(app, options);
    AddArchiveOptions(app, options);
    AddJobOptions(app, options.job);
    AddBadSectorsOption(app, options);
    AddFileListOptions(app, options);
    app.add_option("FILE", options.inputs, "Documents to read; - is standard input")
        ->option_text("...");

    for (int i = 0; i < argc; ++i) {
        options.commandLine += (i == 0 ? "" : " ") + std::string(argv[i]);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e) == 0 ? kExitOk : kExitUsage;
    } catch (const CLI::ParseError &e) {
        return ParseError(app, e);
    }
    if (version) {
        return PrintVersion(std::cout, options.module);
    }
    // The output type is not settled yet, so "text" stands in and NeedsType problems are let
    // through. The other problems are reported here because identification and characterization
    // return before the second check.
    if (std::optional<convert::OptionProblem> problem =
            convert::CheckJobOptions(options.job, "text");
        problem && problem->kind != convert::OptionProblem::Kind::NeedsType) {
        return UsageError(convert::Describe(*problem, convert::CommandLineSpelling()));
    }
    if (const char *problem = FileListProblem(options)) {
        return UsageError(problem);
    }
    // The value "text" cannot tell a default from a choice, so ResolveOutput needs this set
    // beforehand: -o a.html alone gives html, while -t text -o a.html stays text.
    options.typeGiven = app.count("--type") > 0;
    if (std::optional<std::string> problem = CheckCombinations(options)) {
        return UsageError(*problem);
    }
    if (options.identify) {
        return std::nullopt;
    }
    // Runs before the return for characterization, which uses the map as well. Identification has
    // already left, and CheckCombinations refuses the map there.
    if (std::optional<std::string> problem = ReadBadSectors(options)) {
        return UsageError(*problem);
    }
    if (options.characterize) {
        return std::nullopt;
    }
    if (std::optional<std::string> problem = ResolveOutput(options)) {
        return UsageError(*problem);
    }
    // Valid only after ResolveOutput, which sets outputIsFolder; --files-from and --shard set it
    // as well.
    if (!options.job.dfxml.empty() && !options.outputIsFolder) {
        return UsageError("--dfxml lists a batch's files; it goes with -r or -o FOLDER/");
    }
    // The same check with the final type, which may come from -o's extension. NeedsType problems
    // passed over above are now errors.
    if (std::optional<convert::OptionProblem> problem =
            convert::CheckJobOptions(options.job, options.type)) {
        return UsageError(convert::Describe(*problem, convert::CommandLineSpelling()));
    }
    return std::nullopt;
}

} // namespace pfs::cli
