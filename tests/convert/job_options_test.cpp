// The table of conversion options: every row spelled three ways and found
// again by each spelling, the one validation in each front end's words, and
// the job the options make.
#include "convert/job_options.h"
#include "convert/memory_need.h"

#include <gtest/gtest.h>

namespace pfs::convert {
namespace {

// The tests go from the table of rows to a finished job. Rows are looked up by flag, keyword or
// field, and their setters fill a JobOptions. CheckJobOptions then yields a problem or nothing for
// an output type, and Describe words that problem in the spelling it is given. JobOf turns the
// options and a type into the Job.
TEST(JobOptions, EveryRowIsFoundByEachOfItsSpellings)
{
    for (const JobOptionRow &row : JobOptionRows()) {
        // Addresses are compared, so if two rows shared a spelling, the one the lookup does not
        // return would fail here.
        EXPECT_EQ(FindJobOptionByFlag(FlagOf(row)), &row) << row.name;
        EXPECT_EQ(FindJobOptionByKeyword(KeywordOf(row)), &row) << row.name;
        EXPECT_EQ(FindJobOptionByField(FieldOf(row)), &row) << row.name;
        // A row can be read and set in its kind.
        const bool isSwitch = row.kind == OptionKind::Switch;
        // Each kind goes with its own complete pair of accessors: switch, file, or number for
        // every other kind. Code that picks the accessor by kind, as the validation test does,
        // relies on this.
        EXPECT_EQ(isSwitch, row.getSwitch != nullptr && row.setSwitch != nullptr) << row.name;
        const bool isFile = row.kind == OptionKind::File;
        EXPECT_EQ(isFile, row.getFile != nullptr && row.setFile != nullptr) << row.name;
        EXPECT_EQ(!isSwitch && !isFile, row.getNumber != nullptr && row.setNumber != nullptr)
            << row.name;
        EXPECT_FALSE(row.help.empty()) << row.name;
        // A row marked for the web must have a label; other rows may leave it empty.
        EXPECT_TRUE(!row.web || !row.label.empty()) << row.name;
    }
    // This switch is named for what it turns off only on the command line; keyword and field stay
    // positive, and the positive flag is not found.
    const JobOptionRow *headerFooter = FindJobOptionByKeyword("header_footer");
    ASSERT_NE(headerFooter, nullptr);
    EXPECT_EQ(FlagOf(*headerFooter), "--no-header-footer");
    EXPECT_EQ(FieldOf(*headerFooter), "headerFooter");
    EXPECT_EQ(FlagOf(*FindJobOptionByKeyword("max_memory")), "--max-memory");
    EXPECT_EQ(FindJobOptionByFlag("--header-footer"), nullptr);
}

TEST(JobOptions, TheOneValidationInEachFrontEndsWords)
{
    // Field spelling gives the type bare, so "--layout goes with -t text" becomes "layout goes
    // with text".
    const OptionSpelling field{[](const JobOptionRow &row) { return FieldOf(row); },
                               [](std::string_view type) { return std::string(type); }};
    struct Case {
        const char *flag;
        uint64_t value;
        const char *type;
        // Both texts are empty when the value is accepted, and both are set when it is refused.
        std::optional<std::string> commandLine;
        std::optional<std::string> fields;
    };
    // Limits are tried on both sides: size 8192 passes while 8193 and 0 do not. Size 64 is in
    // range, yet refused because the type is text.
    const Case cases[] = {
        {"--codepage", 850, "text", std::nullopt, std::nullopt},
        {"--codepage", 1252, "text",
         "--codepage 1252 has no table; there are 437, 850, 852, 860, 863, 865, 866",
         "codepage 1252 has no table; there are 437, 850, 852, 860, 863, 865, 866"},
        {"--layout", 1, "text", std::nullopt, std::nullopt},
        {"--layout", 1, "html", "--layout goes with -t text", "layout goes with text"},
        {"--drop-commands", 1, "odt", std::nullopt, std::nullopt},
        {"--page", 2, "png", std::nullopt, std::nullopt},
        {"--page", 2, "pdf", "--page goes with -t png", "page goes with png"},
        {"--page", 0, "png", "--page 0 is not from 1 to 2147483647",
         "page 0 is not from 1 to 2147483647"},
        {"--size", 8192, "png", std::nullopt, std::nullopt},
        {"--size", 8193, "png", "--size 8193 is not from 1 to 8192",
         "size 8193 is not from 1 to 8192"},
        {"--size", 0, "png", "--size 0 is not from 1 to 8192", "size 0 is not from 1 to 8192"},
        {"--size", 64, "text", "--size goes with -t png", "size goes with png"},
    };
    for (const Case &c : cases) {
        // Fresh options for each case, so a value set earlier cannot cause the problem reported
        // here.
        JobOptions options;
        const JobOptionRow &row = *FindJobOptionByFlag(c.flag);
        if (row.kind == OptionKind::Switch) {
            row.setSwitch(options, c.value != 0);
        } else {
            row.setNumber(options, c.value);
        }
        const std::optional<OptionProblem> problem = CheckJobOptions(options, c.type);
        // Stops the test on a mismatch, since the expected texts are dereferenced below whenever
        // there is a problem.
        ASSERT_EQ(problem.has_value(), c.commandLine.has_value()) << c.flag << " " << c.value;
        if (problem) {
            EXPECT_EQ(Describe(*problem, CommandLineSpelling()), *c.commandLine);
            EXPECT_EQ(Describe(*problem, field), *c.fields);
        }
    }
}

TEST(JobOptions, TheJobOfTheOptions)
{
    const render::OutputType &text = *render::FindOutputType("text");
    JobOptions options;
    Job job = JobOf(options, text);
    // The job points at the very type passed in, not at a copy.
    EXPECT_EQ(job.type, &text);
    EXPECT_EQ(job.input.maxBytes, host::InputLimits{}.maxBytes);
    EXPECT_EQ(job.maxMemory, DefaultMaxMemory());

    // 0 is no limit, for the input as for the memory.
    options.maxInput = 0;
    options.maxMemory = 0;
    options.render.codepage = 850;
    job = JobOf(options, text);
    // The two zeros end up differently: the input limit becomes the largest value, while the
    // memory limit stays 0.
    EXPECT_EQ(job.input.maxBytes, UINT64_MAX);
    EXPECT_EQ(job.maxMemory, 0u);
    EXPECT_EQ(job.render.codepage, 850);
}

} // namespace
} // namespace pfs::convert
