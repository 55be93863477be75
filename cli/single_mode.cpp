#include "cli/single_mode.h"

#include "cli/exit_codes.h"
#include "cli/report.h"
#include "convert/conversion.h"
#include "convert/convert_file.h"
#include "convert/interruption.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pfs::cli {

namespace fs = std::filesystem;

namespace {

// Whether the target is the input; "-" is whatever standard input reads.
bool IsInput(const fs::path &target, const std::string &input)
{
    if (input == "-") {
        struct stat in {};
        struct stat out {};
        return ::fstat(STDIN_FILENO, &in) == 0 && ::stat(target.c_str(), &out) == 0 &&
               in.st_dev == out.st_dev && in.st_ino == out.st_ino;
    }
    std::error_code ec;
    return fs::equivalent(target, input, ec) && !ec;
}

std::string_view RefusalText(convert::Refusal refusal)
{
    switch (refusal) {
    case convert::Refusal::IsInput:
        return "is an input file, not overwritten";
    case convert::Refusal::IsDirectory:
        return "is a directory";
    case convert::Refusal::Exists:
    case convert::Refusal::None:
        break;
    }
    return "exists, not overwritten (--force overwrites it)";
}

// One input; the outcome, its message already reported.
convert::Outcome ConvertOne(const host::Module &module,
                            const std::string &input,
                            const Options &options,
                            std::ostream &out)
{
    std::unique_ptr<host::Stream> stream;
    const host::Result opened = host::OpenInput(input, stream);
    if (opened.status == host::Status::Cancelled) {
        return convert::Outcome::Interrupted;
    }
    if (!opened) {
        ReportFile(input, opened.Message());
        return convert::Outcome::Failed;
    }
    convert::Job job;
    job.type = render::FindOutputType(options.type);
    job.render = RenderOptionsOf(options);
    if (input != "-") {
        job.render.title = fs::path(input).filename().string();
    }
    job.stop = &convert::Interrupted;

    convert::Result result;
    if (options.output && *options.output != "-") {
        const fs::path target = *options.output;
        convert::PublishRules rules{options.force, [&] {
                                        for (const std::string &in : options.inputs) {
                                            if (IsInput(target, in)) {
                                                return true;
                                            }
                                        }
                                        return false;
                                    }};
        if (const convert::Refusal refusal = convert::Publisher::Check(target, rules);
            refusal != convert::Refusal::None) {
            ReportFile(target.string(), RefusalText(refusal));
            return convert::Outcome::Failed;
        }
        convert::Publisher publisher({}, convert::NewFileMode());
        convert::Refusal refusal = convert::Refusal::None;
        result = convert::ConvertToFile(module, *stream, target, job, publisher, rules, refusal);
        if (refusal != convert::Refusal::None) {
            ReportFile(target.string(), RefusalText(refusal));
            return convert::Outcome::Failed;
        }
    } else {
        result = convert::Convert(module, *stream, out, job);
        if (result.Written() && !out.flush()) {
            result = {convert::Outcome::Failed, "cannot write the output"};
        }
    }
    if (result.outcome != convert::Outcome::Converted &&
        result.outcome != convert::Outcome::Interrupted && !result.reason.empty()) {
        ReportFile(result.outcome == convert::Outcome::Failed &&
                           result.reason == "cannot write the output"
                       ? std::string(options.output ? *options.output : "-")
                       : input,
                   result.reason);
    }
    return result.outcome;
}

} // namespace

int RunSingleMode(const host::Module &module, const Options &options, std::ostream &out)
{
    int status = kExitOk;
    for (const std::string &input : options.inputs) {
        if (convert::Interrupted()) {
            return kExitInterrupted;
        }
        switch (ConvertOne(module, input, options, out)) {
        case convert::Outcome::Converted:
        case convert::Outcome::Skipped:
            break;
        case convert::Outcome::Damaged:
        case convert::Outcome::NotPfs:
        case convert::Outcome::Failed:
            status = kExitFileFailed;
            break;
        case convert::Outcome::Interrupted:
            return kExitInterrupted;
        }
    }
    out.flush();
    return status;
}

} // namespace pfs::cli
