// Runs the built pfsconv as a user would, with its own environment, input
// and working folder, and collects what it printed and its exit status.
#ifndef PFS_TESTS_CLI_RUN_PFSCONV_H
#define PFS_TESTS_CLI_RUN_PFSCONV_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pfs::test {

struct RunResult {
    int status = -1; // exit status, or 128 + signal
    std::string out;
    std::string err;
};

struct RunOptions {
    // PFSFILTER_MODULE for the run; empty leaves it unset.
    std::string module;
    // Standard input's bytes (a file); none: /dev/null.
    std::vector<uint8_t> input;
    bool hasInput = false;
    std::filesystem::path cwd;
    // More of the run's environment, "NAME=value" each (TZ=UTC, ...).
    std::vector<std::string> env;
    // The program to run; empty: the built pfsconv.
    std::filesystem::path program;
};

RunResult RunPfsconv(const std::vector<std::string> &args, const RunOptions &options = {});

} // namespace pfs::test

#endif
