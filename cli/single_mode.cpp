/*
 * Converts the inputs one after another and folds their outcomes into one exit status. For each
 * input, Run calls Convert, which opens the stream, builds the job and sends it to ToFile or
 * ToStdout; Run then reports the message and makes the record. The choice between file and
 * standard output is made once, from the options, and holds for the whole run. A failed input does
 * not stop the loop, but an interruption ends it at once.
 */
#include "cli/single_mode.h"

#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/run_report.h"
#include "convert/conversion.h"
#include "convert/convert_file.h"
#include "convert/image_plan.h"
#include "convert/input_files.h"
#include "convert/interruption.h"
#include "convert/stdout_documents.h"
#include "digest/digest_output.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pfs::cli {

namespace fs = std::filesystem;

namespace {

class SingleRun {
  public:
    // toFile_ must stay declared before documents_: members are initialised in the order of
    // declaration, and the initialiser of documents_ reads it. The last argument is true only when
    // several inputs share standard output.
    SingleRun(const host::Module &module,
              const CommandLine &options,
              std::ostream &out,
              RunReport *report)
        : module_(module), options_(options), toFile_(options.output && *options.output != "-"),
          documents_(out, options.type == "json", !toFile_ && options.inputs.size() > 1), out_(out),
          report_(report)
    {
    }

    // One input; the outcome, its message reported and its record made.
    convert::Outcome Run(const std::string &input)
    {
        const auto start = std::chrono::steady_clock::now();
        ItemFacts facts;
        convert::ConversionResult result = Convert(input, facts);
        if (const std::optional<convert::FileMessage> message =
                convert::SingleMessage(result, input, "--force overwrites it")) {
            WriteFileMessage(message->name, message->reason);
        }
        // An interrupted input gets no record, as it has no final result to give.
        if (report_ != nullptr && result.outcome != convert::Outcome::Interrupted) {
            facts.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::optional<fs::path> output;
            // A skipped input still names the target in its record, though nothing was written to
            // it; a result neither written nor skipped leaves output empty.
            if (toFile_ && (result.Written() || result.outcome == convert::Outcome::Skipped)) {
                output = fs::path(*options_.output);
            }
            report_->Record(input, result, output, facts);
        }
        return result.outcome;
    }

  private:
    convert::ConversionResult Convert(const std::string &input, ItemFacts &facts)
    {
        std::error_code ec;
        // If the check itself fails, is_directory gives false and the input goes on to OpenInput,
        // whose own message then says what is wrong.
        if (input != "-" && fs::is_directory(input, ec)) {
            return {convert::Outcome::Failed, "is a folder (use -r)"};
        }
        convert::Job job = JobOf(options_);
        std::unique_ptr<host::Stream> stream;
        const host::Result opened = host::OpenInput(input, stream, job.input);
        // Cancellation is tested ahead of the general failure: Interrupted ends the run, whereas
        // Failed would let the loop go on to the next input.
        if (opened.status == host::Status::Cancelled) {
            return {convert::Outcome::Interrupted};
        }
        if (!opened) {
            return {convert::Outcome::Failed, opened.Message()};
        }
        // Standard input has no file name to take a title from, so the job keeps the one JobOf
        // gave it.
        if (input != "-") {
            job.render.title = fs::path(input).filename().string();
        }
        job.stop = &convert::Interrupted;
        job.badSectors = options_.badSectors;
        convert::ConversionResult result =
            toFile_ ? ToFile(*stream, job, facts) : ToStdout(*stream, job);
        // The image check is made only after the conversion found no PFS document, so a document
        // that converts never pays for it. The NotPfs result is then replaced by a failure that
        // tells the user what to do.
        if (result.outcome == convert::Outcome::NotPfs && input != "-" &&
            convert::IsDiskImage(input)) {
            // A disk image holds files, as a folder does.
            return {convert::Outcome::Failed, "is a disk image (use -r)"};
        }
        return result;
    }

    convert::ConversionResult
    ToFile(host::Stream &stream, const convert::Job &job, ItemFacts &facts)
    {
        const fs::path target = *options_.output;
        // The second rule is a closure, so the list of inputs is built only when it is called. It
        // answers whether the target is itself one of the inputs, in which case writing it would
        // destroy a source.
        convert::PublishRules rules{options_.force, [&] {
                                        convert::InputFiles inputs;
                                        for (const std::string &in : options_.inputs) {
                                            inputs.Add(in);
                                        }
                                        return inputs.Contains(target);
                                    }};
        // Checking here means a refused target returns before the module is run. With skipExisting
        // set, only Refusal::Exists passes true as the last argument; any other refusal passes
        // false.
        if (const convert::Refusal refusal = convert::Publisher::Check(target, rules);
            refusal != convert::Refusal::None) {
            return convert::Refused(refusal, target, std::nullopt,
                                    refusal == convert::Refusal::Exists && options_.skipExisting);
        }
        convert::Publisher publisher({}, convert::NewFileMode());
        return convert::WriteToFile(
            target, publisher, rules, [&](std::ostream &out, const fs::path &) {
                // The digest is wanted only for the record, so without a report the module writes
                // straight to out.
                if (report_ == nullptr) {
                    return convert::Convert(module_, stream, out, job);
                }
                // The digest stream writes to the buffer of out directly, going round the state
                // flags of out itself.
                digest::DigestOutput digest(out.rdbuf());
                std::ostream hashed(&digest);
                convert::ConversionResult r = convert::Convert(module_, stream, hashed, job);
                hashed.flush();
                // A failed write marks only hashed, so the error is copied to out; otherwise out
                // would still look good to the code that owns it.
                if (!hashed) {
                    out.setstate(std::ios::badbit);
                }
                facts.output = digest.Finish();
                return r;
            });
    }

    convert::ConversionResult ToStdout(host::Stream &stream, const convert::Job &job)
    {
        // Unbuffered, the document reaches out_ while it is being converted. Buffered, it is held
        // whole until the result is known, so an input that yields nothing written adds nothing to
        // the shared output.
        if (!documents_.Buffered()) {
            convert::ConversionResult result = convert::Convert(module_, stream, out_, job);
            // A write error may show only when the buffered bytes are flushed, so the flush comes
            // before success is returned. A result that was not written keeps its own reason.
            if (result.Written() && !out_.flush()) {
                result = CannotWriteStdout();
            }
            return StdoutNamed(std::move(result));
        }
        std::ostringstream buffer;
        convert::ConversionResult result = convert::Convert(module_, stream, buffer, job);
        if (result.Written()) {
            documents_.Write(buffer.str());
            if (!out_.flush()) {
                result = CannotWriteStdout();
            }
        }
        return StdoutNamed(std::move(result));
    }

    static convert::ConversionResult CannotWriteStdout()
    {
        return convert::AboutOutput(convert::Outcome::Failed, "-", "cannot write the output");
    }

    // A reason about the output is about standard output, "-".
    static convert::ConversionResult StdoutNamed(convert::ConversionResult result)
    {
        if (result.subject == convert::Subject::Output && result.output.empty()) {
            result.output = "-";
        }
        return result;
    }

    const host::Module &module_;
    const CommandLine &options_;
    const bool toFile_;
    convert::StdoutDocuments documents_;
    std::ostream &out_;
    RunReport *report_;
};

} // namespace

int RunSingleMode(const host::Module &module, const CommandLine &options, std::ostream &out)
{
    const render::OutputType *type = render::FindOutputType(options.type);
    // No -o and "-o -" both mean standard output, the same test as toFile_ turned round.
    const bool toStdout = !options.output || *options.output == "-";
    // Both refusals come before the report is opened, so a usage error leaves the report file
    // untouched.
    if (toStdout && type->binary) {
        if (options.inputs.size() > 1) {
            WriteProgramMessage(std::string(type->name) +
                                " documents are binary and cannot share standard output; give -o "
                                "OUTDIR/");
            return kExitUsage;
        }
        if (::isatty(STDOUT_FILENO) == 1) {
            WriteProgramMessage(
                std::string(type->name) +
                " output is binary and standard output is a terminal; give -o FILE");
            return kExitUsage;
        }
    }
    std::unique_ptr<RunReport> report;
    // A report that was asked for but cannot be opened stops the run before any input is
    // converted; Open has already said why.
    if (options.report && !(report = RunReport::Open(*options.report))) {
        return kExitFileFailed;
    }
    SingleRun run(module, options, out, report.get());
    int status = kExitOk;
    for (const std::string &input : options.inputs) {
        if (convert::Interrupted()) {
            return kExitInterrupted;
        }
        switch (run.Run(input)) {
        case convert::Outcome::Converted:
        case convert::Outcome::Skipped:
            break;
        case convert::Outcome::Damaged:
        case convert::Outcome::NotPfs:
        case convert::Outcome::Failed:
        case convert::Outcome::Unknown:
            // The status is never set back: Converted, Failed, Converted gives kExitFileFailed,
            // with all three inputs tried.
            status = kExitFileFailed;
            break;
        case convert::Outcome::Interrupted:
            return kExitInterrupted;
        case convert::Outcome::Container:
            break;
        }
    }
    out.flush();
    // A failed report turns an otherwise good run into kExitFileFailed; a status that is already
    // bad stands.
    return status == kExitOk && report && report->Failed() ? kExitFileFailed : status;
}

} // namespace pfs::cli
