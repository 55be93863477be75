/*
 * Turns one identified document into rendered output and reduces everything that can go wrong on
 * the way to a single outcome. The format is settled first, then the memory estimate, the renderer
 * and the search for unreadable ranges, so a refusal at the first three steps costs no conversion.
 * Reading feeds the renderer through its callbacks, and one cancel check shared by both readers
 * watches memory, the stop request and the output stream. The tests after reading run in a fixed
 * order, because several causes end it in the same way.
 */
#include "convert/conversion.h"

#include "convert/memory_need.h"
#include "host/document.h"
#include "host/gaps/gap_reader.h"
#include "host/gaps/unreadable_ranges.h"

namespace pfs::convert {

ConversionResult Convert(const host::Module &module,
                         host::Stream &input,
                         std::ostream &out,
                         const Job &job,
                         const std::optional<host::Format> &known)
{
    const std::function<bool()> &stop = job.stop;
    const auto stopped = [&] { return stop && stop(); };
    std::optional<host::Format> format = known;
    if (!format) {
        format = host::Identify(input);
        if (!format) {
            if (input.Failed()) {
                return {Outcome::Failed, std::string(host::Describe(host::Status::ReadFailed))};
            }
            // Failed() is asked again after the peek, so a read error here is not reported as an
            // empty file.
            const bool empty = input.Peek(0, 1).empty() && !input.Failed();
            return {Outcome::NotPfs,
                    empty
                        ? host::Result(host::Status::NotPfsDocument, "the file is empty").Message()
                        : std::string(host::Describe(host::Status::NotPfsDocument))};
        }
    }

    if (job.maxMemory != 0) {
        const uint64_t need = EstimatedNeed(*job.type, input);
        if (need > job.maxMemory) {
            return {Outcome::Failed,
                    "converting it to " + std::string(job.type->name) + " needs about " +
                        SizeText(need) + ", more than the memory limit of " +
                        SizeText(job.maxMemory) + " (--max-memory)",
                    {},
                    format};
        }
    }
    render::Output output(out);
    const std::unique_ptr<render::Renderer> renderer = job.type->make(output, job.render);
    if (renderer == nullptr) {
        return {Outcome::Failed, render::Unavailable(*job.type), {}, format};
    }
    const host::Gaps gaps = host::FindGaps(input, *format, job.badSectors.get(),
                                           job.imageRuns ? &*job.imageRuns : nullptr);
    host::Document doc(module);
    host::GapReader gapReader(module);
    // The first failed write ends the reading too: a full disk makes every
    // later write fail, and the rest of the document would be read for
    // nothing. A renderer that holds the document is stopped at the memory
    // limit, whatever the estimate before it said.
    bool overLimit = false;
    // Taken once before reading; the cancel check adds what the renderer holds at that moment.
    // With a limit of 100 MiB and a base of 20 MiB, reading stops once the renderer holds more
    // than 80 MiB.
    const uint64_t base = BaseNeed();
    const auto cancel = [&] {
        if (job.maxMemory != 0 && base + renderer->HeldBytes() > job.maxMemory) {
            overLimit = true;
        }
        return overLimit || stopped() || !out.good();
    };
    host::Result result;
    if (gaps.empty()) {
        // Set before Open, so that a cancellation can already take effect while the document is
        // being opened.
        doc.SetCancelCheck(cancel);
        result = doc.Open(input, renderer->Callbacks(), format);
        if (result) {
            result = doc.ReadToEnd();
        }
    } else {
        gapReader.SetCancelCheck(cancel);
        result = gapReader.Read(input, renderer->Callbacks(), *format, gaps);
    }
    // Tested before the Cancelled status, which this same check can cause: otherwise passing the
    // limit would be reported as an interruption.
    if (overLimit) {
        return {Outcome::Failed,
                "converting it to " + std::string(job.type->name) + " passed the memory limit of " +
                    SizeText(job.maxMemory) + " (--max-memory)",
                {},
                format};
    }
    // A bad stream also cancels the reading, so it too comes before the Cancelled test; a
    // requested stop still wins over it.
    if (!out.good() && !stopped()) {
        return AboutOutput(Outcome::Failed, {}, "cannot write the output", format);
    }
    if (result.status == host::Status::Cancelled || stopped()) {
        return {Outcome::Interrupted, {}, {}, format};
    }
    if (result.status == host::Status::NotPfsDocument) {
        // The detector saw a signature, but the module refused the document.
        return {Outcome::NotPfs, result.Message(), {}, format};
    }
    // Finish runs even when reading failed, but its answer counts only after the reading error has
    // been returned.
    const bool written = renderer->Finish();
    doc.Close();
    if (!result) {
        return {Outcome::Failed, result.Message(), {}, format};
    }
    if (!written) {
        std::string problem = renderer->Problem();
        if (problem.empty()) {
            return AboutOutput(Outcome::Failed, {}, "cannot write the output", format);
        }
        return {Outcome::Failed, std::move(problem), {}, format};
    }
    const bool dataEnded = result.status == host::Status::DataEnded;
    ConversionResult converted{Outcome::Converted, {}, {}, format};
    if (!gaps.empty()) {
        // Gaps take precedence over an early end of data: doc was never opened on this path, so
        // the offset comes from the first gap.
        converted = {Outcome::Damaged, UnreadableReason(gaps, dataEnded), gaps.front().offset,
                     format};
    } else if (dataEnded) {
        converted = {Outcome::Damaged, kDamagedMessage, doc.DamageOffset(), format};
    }
    converted.gaps = gaps;
    // An input of unknown length is counted as 0 bytes here.
    converted.recoveredBytes = host::RecoveredBytes(input.Length().value_or(0), gaps);
    return converted;
}

} // namespace pfs::convert
