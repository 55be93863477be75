// pfsconv: converts PFS documents to text or to the raw trace of the
// filter's callbacks, or names their formats (--identify).
#include "cli/batch_mode.h"
#include "cli/convert.h"
#include "cli/exit_codes.h"
#include "cli/identify_files.h"
#include "cli/interrupt.h"
#include "cli/options.h"
#include "cli/report.h"
#include "host/module.h"

#include <iostream>

int main(int argc, char **argv)
{
    using namespace pfs;
    cli::Options options;
    if (std::optional<int> status = cli::ParseOptions(argc, argv, options)) {
        return *status;
    }
    std::ios::sync_with_stdio(false);
    cli::InstallInterruptHandler();

    if (options.identify) {
        return cli::IdentifyFiles(options.inputs, std::cout, options.json, options.recursive);
    }

    host::Module module;
    host::Result loaded = module.Load(options.module);
    if (!loaded) {
        cli::ReportProgram(loaded.Message());
        return cli::kExitFileFailed;
    }

    if (cli::IsBatch(options)) {
        return cli::RunBatchMode(module, options);
    }

    cli::ConvertSettings settings;
    settings.renderer = render::FindRenderer(options.type);
    settings.renderOptions.headerFooter = options.headerFooter;
    settings.outputPath = options.output;
    settings.force = options.force;
    settings.inputs = options.inputs;

    int status = cli::kExitOk;
    for (const std::string &input : options.inputs) {
        if (cli::Interrupted()) {
            return cli::kExitInterrupted;
        }
        switch (cli::ConvertFile(module, input, settings, std::cout)) {
        case cli::Outcome::Converted:
            break;
        case cli::Outcome::Truncated:
        case cli::Outcome::Failed:
            status = cli::kExitFileFailed;
            break;
        case cli::Outcome::Interrupted:
            return cli::kExitInterrupted;
        }
    }
    std::cout.flush();
    return status;
}
