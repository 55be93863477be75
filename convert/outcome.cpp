/*
 * Names outcomes, builds results about an output and words their messages. A result's reason
 * leaves out the output's name; the message functions add it, or the input's, depending on which
 * file the line is to be named after. They choose by subject, refusal and outcome together, so
 * these fields must agree.
 */
#include "convert/outcome.h"

namespace pfs::convert {

std::string_view OutcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Converted:
        return "converted";
    case Outcome::Damaged:
        return "damaged";
    case Outcome::NotPfs:
        return "not-pfs";
    case Outcome::Skipped:
        return "skipped";
    case Outcome::Failed:
        return "failed";
    case Outcome::Interrupted:
        return "interrupted";
    case Outcome::Container:
        return "container";
    case Outcome::Unknown:
        return "unknown";
    }
    // Reached only by a value outside the enumeration; with no default label, compilers can warn
    // when a new outcome lacks a case.
    return "failed";
}

std::optional<Outcome> OutcomeOfName(std::string_view name)
{
    for (Outcome o : {Outcome::Converted, Outcome::Damaged, Outcome::NotPfs, Outcome::Skipped,
                      Outcome::Failed, Outcome::Interrupted, Outcome::Unknown}) {
        // Comparing against OutcomeName keeps one table of names for both directions; the match is
        // exact, including case.
        if (OutcomeName(o) == name) {
            return o;
        }
    }
    return std::nullopt;
}

ConversionResult AboutOutput(Outcome outcome,
                             const std::filesystem::path &target,
                             std::string reason,
                             std::optional<host::Format> format)
{
    ConversionResult r{outcome, std::move(reason), std::nullopt, format};
    r.subject = Subject::Output;
    r.output = target;
    return r;
}

ConversionResult Refused(Refusal refusal,
                         const std::filesystem::path &target,
                         std::optional<host::Format> format,
                         bool skip)
{
    // skip changes only the outcome: the refusal and its reason are recorded either way.
    ConversionResult r = AboutOutput(skip ? Outcome::Skipped : Outcome::Failed, target,
                                     Describe(refusal, target), format);
    r.refusal = refusal;
    return r;
}

std::string InputReason(const ConversionResult &result)
{
    // An empty output path means there is no name to put before the reason.
    if (result.subject == Subject::Input || result.output.empty()) {
        return result.reason;
    }
    if (result.refusal == Refusal::None) {
        return result.output.string() + ": " + result.reason;
    }
    // Tested before the refusal is described, because a skipped result carries a refusal too and
    // would otherwise read like a failed one.
    if (result.outcome == Outcome::Skipped) {
        return "its output exists";
    }
    return DescribeForInput(result.refusal, result.output);
}

std::optional<FileMessage> SubjectMessage(const ConversionResult &result,
                                          const std::string &input,
                                          std::string_view existsHint)
{
    if (result.outcome == Outcome::Converted || result.outcome == Outcome::Skipped ||
        result.outcome == Outcome::Interrupted || result.reason.empty()) {
        return std::nullopt;
    }
    if (result.subject == Subject::Input || result.output.empty()) {
        return FileMessage{input, result.reason};
    }
    FileMessage message{result.output.string(), result.reason};
    // The hint fits only this refusal, as in "... (force=True overwrites it)"; the others get the
    // plain reason.
    if (result.refusal == Refusal::Exists && !existsHint.empty()) {
        message.reason += " (" + std::string(existsHint) + ")";
    }
    return message;
}

std::optional<FileMessage>
SingleMessage(const ConversionResult &result, const std::string &input, std::string_view existsHint)
{
    std::optional<FileMessage> message = SubjectMessage(result, input, existsHint);
    // Only a plain write failure is renamed after the input. A refusal keeps the output's name and
    // any hint added above, and so does an output called "-".
    if (message && result.subject == Subject::Output && result.refusal == Refusal::None &&
        !result.output.empty() && result.output != "-") {
        message = FileMessage{input, InputReason(result)};
    }
    return message;
}

std::string UnreadableReason(const host::Gaps &gaps, bool dataEnded)
{
    // One line however many ranges: the first few, then how many more.
    constexpr size_t kListed = 8;
    std::string reason = std::string(kUnreadableMessage) + ":";
    for (size_t i = 0; i < gaps.size() && i < kListed; ++i) {
        const host::Gap &g = gaps[i];
        reason += (i == 0 ? " " : ", ") + std::to_string(g.length) + " bytes at byte " +
                  std::to_string(g.offset) + " (" + std::string(host::GapReasonName(g.reason)) +
                  ")";
    }
    // With 10 gaps, 8 are listed and the line goes on with " and 2 more"; with exactly 8 nothing
    // is added.
    if (gaps.size() > kListed) {
        reason += " and " + std::to_string(gaps.size() - kListed) + " more";
    }
    // Unreadable ranges and an early end can occur together, so the second is appended to the
    // first.
    if (dataEnded) {
        reason += "; " + std::string(kDamagedMessage);
    }
    return reason;
}

} // namespace pfs::convert
