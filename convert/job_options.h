// The conversion options every front end offers, as one table. A row's
// name is spelled by each front end in its own way: pfsconv's --NAME (a
// switch that is on by default: --no-NAME), Python's keyword (NAME with
// '_'), the web request's field (camelCase) and the Dask command's flag
// (as pfsconv's). A new conversion option is one row here plus the code
// that uses it.
#ifndef PFS_CONVERT_JOB_OPTIONS_H
#define PFS_CONVERT_JOB_OPTIONS_H

#include "convert/conversion.h"
#include "render/output_types.h"
#include "render/renderer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pfs::convert {

// What the options set: the renderers' options and the limits of a job.
struct JobOptions {
    render::RenderOptions render;
    // The most bytes read from a pipe, a device or standard input; 0: no
    // limit.
    uint64_t maxInput = host::InputLimits{}.maxBytes;
    // A document whose estimated need passes this is refused; 0: no limit;
    // unset: half of the machine's memory.
    std::optional<uint64_t> maxMemory;
    // Files that look like disk images are walked as folders (-r).
    bool images = true;
    // The free space of disk images is scanned for documents (--carve).
    bool carve = false;
    // The DFXML file a batch writes at its end (DfxmlOutput); empty: none.
    std::string dfxml;
};

enum class OptionKind {
    Switch, // on or off
    Number, // a whole number, one of the row's choices when it has them
    Size,   // a number of bytes (the command lines take K, M and G)
    File,   // the name of a file the run writes
};

struct JobOptionRow {
    std::string_view name; // "drop-commands"
    OptionKind kind;
    std::string_view help;  // the command lines' help
    std::string_view label; // the web page's switch
    // Offered by the web build too; the limits of a host's own reads are
    // not the page's.
    bool web;
    // A switch's value, or a number's (unset: the default of no number).
    bool (*getSwitch)(const JobOptions &) = nullptr;
    void (*setSwitch)(JobOptions &, bool) = nullptr;
    std::optional<uint64_t> (*getNumber)(const JobOptions &) = nullptr;
    void (*setNumber)(JobOptions &, uint64_t) = nullptr;
    // A file's name (empty: none given).
    std::string (*getFile)(const JobOptions &) = nullptr;
    void (*setFile)(JobOptions &, std::string) = nullptr;
    // The values a number may take; nullptr: any.
    std::vector<uint64_t> (*choices)() = nullptr;
    // What a number outside the choices is said to lack ("has no table").
    std::string_view notAChoice = "is not one of the values";
    // The range of a number without choices.
    uint64_t least = 0;
    uint64_t most = UINT64_MAX;
    // The one output type the option goes with ("text" for the page
    // layout); empty: every type. Set to anything but its default with
    // another type, it is a problem.
    std::string_view onlyType = {};
};

// The rows, in the order the front ends list them.
std::span<const JobOptionRow> JobOptionRows();

// The row of a name as one of the spellings below gives it, or nullptr.
const JobOptionRow *FindJobOptionByFlag(std::string_view flag);
const JobOptionRow *FindJobOptionByKeyword(std::string_view keyword);
const JobOptionRow *FindJobOptionByField(std::string_view field);

// The spellings: "--no-header-footer" (the flag that changes a switch
// from its default), "header_footer", "headerFooter".
std::string FlagOf(const JobOptionRow &row);
std::string KeywordOf(const JobOptionRow &row);
std::string FieldOf(const JobOptionRow &row);

// A row's default, as JobOptions{} has it.
bool SwitchDefault(const JobOptionRow &row);
std::optional<uint64_t> NumberDefault(const JobOptionRow &row);

// What is wrong with a set of options: a number that is not one of its
// row's choices or outside its range, or an option with a type it does not
// go with (the page layout with another type than text).
struct OptionProblem {
    enum class Kind { NotAChoice, OutOfRange, NeedsType } kind;
    const JobOptionRow *row;
    uint64_t value = 0;    // NotAChoice, OutOfRange: the number given
    std::string type = {}; // NeedsType: the type asked for
};

// How a front end spells an option (its flag, keyword or field, with the
// value that was given) and an output type in its messages.
struct OptionSpelling {
    std::function<std::string(const JobOptionRow &)> option;
    std::function<std::string(std::string_view type)> type;
};

// The one validation: type is the output type's name (pfsconv -t).
std::optional<OptionProblem> CheckJobOptions(const JobOptions &options, std::string_view type);

// The problem in words: "--codepage 999 has no table; there are 437, ...",
// "--size 0 is not from 1 to 8192", "--layout goes with -t text".
std::string Describe(const OptionProblem &problem, const OptionSpelling &spelling);

// pfsconv's spelling: --NAME and -t TYPE.
OptionSpelling CommandLineSpelling();

// How much of a pipe or a device a job reads (maxInput, 0: no limit).
host::InputLimits InputLimitsOf(const JobOptions &options);

// The job the options ask for, into the output type.
Job JobOf(const JobOptions &options, const render::OutputType &type);

} // namespace pfs::convert

#endif
