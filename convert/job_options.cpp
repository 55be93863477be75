/*
 * Holds the conversion options as one table, kRows, and derives from it what front ends need:
 * spellings, lookups, defaults, validation and messages. A row reaches its value through plain
 * function pointers that take a JobOptions, so the functions below work on rows without knowing
 * the option. Options are set through a row, then checked with CheckJobOptions, whose problem
 * Describe puts into words, and at last turned into a Job by JobOf. JobOf does no checking itself,
 * so the check has to come before it.
 */
#include "convert/job_options.h"

#include "convert/memory_need.h"
#include "host/code_page.h"

#include <algorithm>
#include <array>

namespace pfs::convert {

namespace {

std::vector<uint64_t> CodePages()
{
    std::vector<uint64_t> list;
    for (int number : host::CodePageNumbers()) {
        list.push_back(uint64_t(number));
    }
    return list;
}

// The accessors must fit the kind: CheckJobOptions calls getSwitch on a Switch row and getNumber
// on a row of another kind that has onlyType, without testing for nullptr. Names are lower-case
// words joined by '-', which FieldOf relies on. The row order is the order of JobOptionRows and
// decides which problem a pass of the check reports first.
const std::array kRows = {
    JobOptionRow{
        .name = "header-footer",
        .kind = OptionKind::Switch,
        .help = "Leave out the running header and footer lines",
        .label = "Running header and footer lines",
        .web = true,
        .getSwitch = [](const JobOptions &o) { return o.render.headerFooter; },
        .setSwitch = [](JobOptions &o, bool on) { o.render.headerFooter = on; },
    },
    JobOptionRow{
        .name = "drop-commands",
        .kind = OptionKind::Switch,
        .help = "Leave embedded commands such as *NEW PAGE* out of the output",
        .label = "Leave out embedded commands",
        .web = true,
        .getSwitch = [](const JobOptions &o) { return o.render.dropCommands; },
        .setSwitch = [](JobOptions &o, bool on) { o.render.dropCommands = on; },
    },
    JobOptionRow{
        .name = "codepage",
        .kind = OptionKind::Number,
        .help = "DOS code page of the documents' characters",
        .label = "Code page of the text",
        .web = true,
        .getNumber = [](const JobOptions &o) -> std::optional<uint64_t> {
            // Never unset, so the code page is looked up among the choices even when the user
            // named none; the default must be one of them.
            return uint64_t(o.render.codepage);
        },
        .setNumber = [](JobOptions &o, uint64_t n) { o.render.codepage = int(n); },
        .choices = &CodePages,
        .notAChoice = "has no table",
    },
    JobOptionRow{
        .name = "layout",
        .kind = OptionKind::Switch,
        .help = "With -t text: the page as printed, columns from the paper's edge",
        .label = "Text laid out as the page (text only)",
        .web = true,
        .getSwitch = [](const JobOptions &o) { return o.render.layout; },
        .setSwitch = [](JobOptions &o, bool on) { o.render.layout = on; },
        .onlyType = "text",
    },
    JobOptionRow{
        .name = "page",
        .kind = OptionKind::Number,
        .help = "With -t png: the page to show (default 1)",
        .label = "",
        .web = false,
        .getNumber = [](const JobOptions &o) -> std::optional<uint64_t> {
            // A negative page becomes a huge number here, -1 for instance 18446744073709551615,
            // and so fails the row's upper bound.
            return uint64_t(o.render.page);
        },
        .setNumber = [](JobOptions &o,
                        uint64_t n) { o.render.page = int64_t(std::min<uint64_t>(n, INT64_MAX)); },
        .least = 1,
        .most = INT32_MAX,
        .onlyType = "png",
    },
    JobOptionRow{
        .name = "size",
        .kind = OptionKind::Number,
        .help = "With -t png: the pixels of the picture's longer side (default: 96 an inch)",
        .label = "",
        .web = false,
        .getNumber = [](const JobOptions &o) -> std::optional<uint64_t> {
            // Unset stays unset, so CheckJobOptions skips the range check instead of refusing a 0
            // below least.
            return o.render.pictureSize ? std::optional(uint64_t(*o.render.pictureSize))
                                        : std::nullopt;
        },
        .setNumber =
            [](JobOptions &o, uint64_t n) {
                // Clamped before the cast so that it cannot turn negative: 18446744073709551615 is
                // stored as INT64_MAX, which still lies above most and is refused.
                o.render.pictureSize = int64_t(std::min<uint64_t>(n, INT64_MAX));
            },
        .least = 1,
        .most = uint64_t(render::kMaxPictureSide),
        .onlyType = "png",
    },
    JobOptionRow{
        .name = "max-input",
        .kind = OptionKind::Size,
        .help = "The most bytes read from a pipe, a device or standard input (256M by "
                "default; K, M and G suffixes; 0: no limit)",
        .label = "",
        .web = false,
        .getNumber = [](const JobOptions &o) -> std::optional<uint64_t> { return o.maxInput; },
        .setNumber = [](JobOptions &o, uint64_t n) { o.maxInput = n; },
    },
    JobOptionRow{
        .name = "max-memory",
        .kind = OptionKind::Size,
        .help = "Refuse a document whose conversion would need more memory than this "
                "(odt, fodt; half of the machine's memory by default; 0: no limit)",
        .label = "",
        .web = false,
        .getNumber = [](const JobOptions &o) { return o.maxMemory; },
        .setNumber = [](JobOptions &o, uint64_t n) { o.maxMemory = n; },
    },
    JobOptionRow{
        .name = "images",
        .kind = OptionKind::Switch,
        .help = "Treat disk images as any other file, rather than walking the files "
                "inside them (raw, E01, ISO 9660, partition tables) like folders under -r",
        .label = "",
        .web = false,
        .getSwitch = [](const JobOptions &o) { return o.images; },
        .setSwitch = [](JobOptions &o, bool on) { o.images = on; },
    },
    JobOptionRow{
        .name = "carve",
        .kind = OptionKind::Switch,
        .help = "Also look for documents in the free space of disk images (unallocated "
                "clusters, or the whole image where no file system is found); outputs go "
                "to IMAGE/[unallocated]/OFFSET and may end in foreign bytes",
        .label = "",
        .web = false,
        .getSwitch = [](const JobOptions &o) { return o.carve; },
        .setSwitch = [](JobOptions &o, bool on) { o.carve = on; },
    },
    JobOptionRow{
        .name = "dfxml",
        .kind = OptionKind::File,
        .help = "With a batch: write FILE, one DFXML document of the run's files as fiwalk -X "
                "lists those inside disk images (partition, inode, byte runs, SHA-256), each "
                "with its outcome, format and output; written at the end, replaced only with "
                "--force or --skip-existing",
        .label = "",
        .web = false,
        .getFile = [](const JobOptions &o) { return o.dfxml; },
        .setFile = [](JobOptions &o, std::string name) { o.dfxml = std::move(name); },
    },
};

// Spells out the rows in turn until one matches, and compares whole names, so prefixes do not
// match. The pointer is into kRows and stays valid for the whole run.
template <typename Spell> const JobOptionRow *FindBy(std::string_view name, Spell spell)
{
    for (const JobOptionRow &row : kRows) {
        if (spell(row) == name) {
            return &row;
        }
    }
    return nullptr;
}

std::string Joined(const std::vector<uint64_t> &values)
{
    std::string text;
    for (uint64_t v : values) {
        text += (text.empty() ? "" : ", ") + std::to_string(v);
    }
    return text;
}

} // namespace

std::span<const JobOptionRow> JobOptionRows()
{
    return kRows;
}

// images is on by default, so its flag is --no-images; carve is off, so its flag is --carve.
std::string FlagOf(const JobOptionRow &row)
{
    const bool negated = row.kind == OptionKind::Switch && SwitchDefault(row);
    return (negated ? "--no-" : "--") + std::string(row.name);
}

std::string KeywordOf(const JobOptionRow &row)
{
    std::string keyword(row.name);
    for (char &c : keyword) {
        c = c == '-' ? '_' : c;
    }
    return keyword;
}

std::string FieldOf(const JobOptionRow &row)
{
    std::string field;
    bool upper = false;
    for (char c : row.name) {
        if (c == '-') {
            upper = true;
        } else {
            // Plain ASCII arithmetic, right only for a to z: the c after the dash in drop-commands
            // becomes 'c' - 'a' + 'A' = 'C', giving dropCommands.
            field += upper ? char(c - 'a' + 'A') : c;
            upper = false;
        }
    }
    return field;
}

// Only the form that FlagOf makes is found: --no-images finds its row, while --images finds none.
const JobOptionRow *FindJobOptionByFlag(std::string_view flag)
{
    return FindBy(flag, FlagOf);
}

const JobOptionRow *FindJobOptionByKeyword(std::string_view keyword)
{
    return FindBy(keyword, KeywordOf);
}

const JobOptionRow *FindJobOptionByField(std::string_view field)
{
    return FindBy(field, FieldOf);
}

// Asks the row's getter about a fresh JobOptions, so defaults live in one place, the struct. A row
// without a switch counts as off.
bool SwitchDefault(const JobOptionRow &row)
{
    return row.getSwitch != nullptr && row.getSwitch(JobOptions{});
}

// None stands both for a row that holds no number and for a number with no default, such as
// max-memory.
std::optional<uint64_t> NumberDefault(const JobOptionRow &row)
{
    return row.getNumber != nullptr ? row.getNumber(JobOptions{}) : std::nullopt;
}

// Returns the first problem alone. Numbers are checked in a full pass before types, so size 0 with
// type text is reported as OutOfRange and not as NeedsType.
std::optional<OptionProblem> CheckJobOptions(const JobOptions &options, std::string_view type)
{
    for (const JobOptionRow &row : kRows) {
        if (row.getNumber == nullptr) {
            continue;
        }
        const std::optional<uint64_t> value = row.getNumber(options);
        if (!value) {
            continue;
        }
        if (row.choices != nullptr) {
            const std::vector<uint64_t> choices = row.choices();
            if (std::find(choices.begin(), choices.end(), *value) == choices.end()) {
                return OptionProblem{OptionProblem::Kind::NotAChoice, &row, *value};
            }
        } else if (*value < row.least || *value > row.most) {
            return OptionProblem{OptionProblem::Kind::OutOfRange, &row, *value};
        }
    }
    for (const JobOptionRow &row : kRows) {
        if (row.onlyType.empty() || row.onlyType == type) {
            continue;
        }
        // Being changed is judged by value, not by whether the option was given, so a page set to
        // its default passes with any type.
        const bool changed = row.kind == OptionKind::Switch
                                 ? row.getSwitch(options) != SwitchDefault(row)
                                 : row.getNumber(options) != NumberDefault(row);
        if (changed) {
            return OptionProblem{OptionProblem::Kind::NeedsType, &row, 0, std::string(type)};
        }
    }
    return std::nullopt;
}

// Works on problems as CheckJobOptions makes them: NotAChoice calls the row's choices, which must
// not be nullptr, and the functions in spelling must be set.
std::string Describe(const OptionProblem &problem, const OptionSpelling &spelling)
{
    switch (problem.kind) {
    case OptionProblem::Kind::NotAChoice:
        return spelling.option(*problem.row) + " " + std::to_string(problem.value) + " " +
               std::string(problem.row->notAChoice) + "; there are " +
               Joined(problem.row->choices());
    case OptionProblem::Kind::OutOfRange:
        return spelling.option(*problem.row) + " " + std::to_string(problem.value) +
               " is not from " + std::to_string(problem.row->least) + " to " +
               std::to_string(problem.row->most);
    case OptionProblem::Kind::NeedsType:
        return spelling.option(*problem.row) + " goes with " + spelling.type(problem.row->onlyType);
    }
    return {};
}

OptionSpelling CommandLineSpelling()
{
    // Takes the plain name rather than FlagOf, so no --no- appears in a message.
    return {[](const JobOptionRow &row) { return "--" + std::string(row.name); },
            [](std::string_view type) { return "-t " + std::string(type); }};
}

host::InputLimits InputLimitsOf(const JobOptions &options)
{
    host::InputLimits limits;
    // Turns the option's 0, no limit, into the largest count; whatever else InputLimits holds
    // keeps its default.
    limits.maxBytes = options.maxInput != 0 ? options.maxInput : UINT64_MAX;
    return limits;
}

Job JobOf(const JobOptions &options, const render::OutputType &type)
{
    Job job;
    // The job keeps a pointer, so type must outlive it.
    job.type = &type;
    job.render = options.render;
    job.input = InputLimitsOf(options);
    // Only an unset option takes the default; an explicit 0 is passed on as 0, which means no
    // limit.
    job.maxMemory = options.maxMemory.value_or(DefaultMaxMemory());
    return job;
}

} // namespace pfs::convert
