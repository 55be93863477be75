// pfsconv: converts PFS documents to text, HTML, RTF, JSON, OpenDocument or
// the raw trace of the filter's callbacks, one at a time or as a batch,
// names their formats (--identify) or describes one (--characterize). The
// conversion core does the work; this program parses the command line,
// reports, and gives the exit status.
#include "cli/batch_mode.h"
#include "cli/characterize_file.h"
#include "cli/exit_codes.h"
#include "cli/identify_files.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/single_mode.h"
#include "convert/fd_output.h"
#include "convert/interruption.h"
#include "host/module.h"
#include "render/output_types.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <unistd.h>

namespace {

pfs::cli::IdentifyRequest IdentifyRequestOf(const pfs::cli::CommandLine &options)
{
    using pfs::cli::IdentifyForm;
    IdentifyForm form = options.json        ? IdentifyForm::Json
                        : options.siegfried ? IdentifyForm::Siegfried
                        : options.droidCsv  ? IdentifyForm::DroidCsv
                        : options.puid      ? IdentifyForm::Puid
                                            : IdentifyForm::Plain;
    return {form, options.recursive, options.hash, options.job.images};
}

int Run(int argc, char **argv)
{
    using namespace pfs;
    cli::CommandLine options;
    if (std::optional<int> status = cli::ParseOptions(argc, argv, options)) {
        return *status;
    }
    std::ios::sync_with_stdio(false);
    convert::InstallInterruptHandler();

    if (options.identify) {
        return cli::IdentifyFiles(options.inputs, std::cout, IdentifyRequestOf(options));
    }

    // An output whose renderer module is missing is one line before any
    // file is read.
    if (!options.characterize) {
        const render::OutputType *type = render::FindOutputType(options.type);
        if (const std::string why = type ? render::Unavailable(*type) : ""; !why.empty()) {
            cli::WriteProgramMessage(why);
            return cli::kExitFileFailed;
        }
    }

    host::Module module;
    host::Result loaded = module.Load(options.module);
    if (!loaded) {
        cli::WriteProgramMessage(loaded.Message());
        return cli::kExitFileFailed;
    }
    if (options.characterize) {
        return cli::CharacterizeFile(module, options.inputs.front(), std::cout, options.job.images,
                                     options.badSectors.get());
    }
    if (cli::IsBatch(options)) {
        return cli::RunBatchMode(module, options);
    }
    // Standard output through the descriptor writer the batch uses rather
    // than std::cout's layers; single mode flushes it after each document.
    const int fd = ::dup(STDOUT_FILENO);
    if (fd < 0) {
        return cli::RunSingleMode(module, options, std::cout);
    }
    convert::FdOutput buffer(fd);
    std::ostream out(&buffer);
    const int status = cli::RunSingleMode(module, options, out);
    out.flush();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    // A file past the size limit (ulimit -f) is a failed write like a full
    // disk, not the end of the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Whatever fails outside a conversion (the plan of a large batch, the
    // module's load) ends with one line; each conversion has removed its
    // temporary and each batch job its folder on the way out.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc &) {
        pfs::cli::WriteProgramMessage("out of memory");
    } catch (const std::exception &e) {
        pfs::cli::WriteProgramMessage(e.what());
    }
    return pfs::cli::kExitFileFailed;
}
