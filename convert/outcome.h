// What became of one input: the outcome of its conversion, with the reason
// for the message `PATH: reason`, where the data ended in a damaged
// document, and the format it was identified as. Every front end (pfsconv,
// the Python package, the batches) reports the same outcomes.
#ifndef PFS_CONVERT_OUTCOME_H
#define PFS_CONVERT_OUTCOME_H

#include "convert/refusal.h"
#include "host/gaps/gap.h"
#include "host/identify.h"
#include "records/identification.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pfs::convert {

enum class Outcome {
    Converted,   // the whole document was written
    Damaged,     // the data ended early: what was read was written
    NotPfs,      // not a document of the family; nothing written
    Skipped,     // its output exists and was left alone, as asked
    Failed,      // could not be read or written, or a refused overwrite
    Interrupted, // stopped by the user; nothing left behind
    Container,   // a disk image, walked like a folder: its files have records of their own
    // Its fate is not known: the run lost the worker's word on it (a
    // distributed run whose scheduler went away) while its conversion may
    // still go on. A rerun with --skip-existing settles it.
    Unknown,
};

// "converted", "damaged", "not-pfs", "skipped", "failed", "interrupted",
// "container", "unknown": the names the per-file records use.
std::string_view OutcomeName(Outcome outcome);
// The outcome of its name, or none.
std::optional<Outcome> OutcomeOfName(std::string_view name);

// What a result's reason is about.
enum class Subject {
    Input,  // the document read (or not read)
    Output, // the output: refused, or failing to be written
};

// What one conversion came to: its outcome, why, and what it is about.
struct ConversionResult {
    ConversionResult() = default;
    ConversionResult(Outcome o,
                     std::string why = {},
                     std::optional<uint64_t> offset = std::nullopt,
                     std::optional<host::Format> identified = std::nullopt)
        : outcome(o), reason(std::move(why)), damageOffset(offset), format(identified)
    {
    }

    Outcome outcome = Outcome::Converted;
    std::string reason;                   // empty when converted
    std::optional<uint64_t> damageOffset; // Damaged: the offset where the data ended
    std::optional<host::Format> format;   // as identified, when it was
    // The document's unreadable ranges, read around (Damaged), and its
    // bytes outside them; recoveredBytes is set whenever the document was
    // read.
    host::Gaps gaps;
    std::optional<uint64_t> recoveredBytes;
    // Container: the image's format where PRONOM names one.
    std::optional<records::FormatFacts> containerFormat;
    // What the reason is about. About the output, the reason is what
    // follows the output's name ("cannot write: No space left on device"),
    // output names it; empty when the caller's own stream was written.
    Subject subject = Subject::Input;
    std::filesystem::path output;
    // Why the output was refused (Failed; Skipped when it exists).
    Refusal refusal = Refusal::None;

    // Whether an output was made (converted, or converted up to the damage).
    bool Written() const { return outcome == Outcome::Converted || outcome == Outcome::Damaged; }
};

// A result about the output at target, with reason what follows its name.
ConversionResult AboutOutput(Outcome outcome,
                             const std::filesystem::path &target,
                             std::string reason,
                             std::optional<host::Format> format = std::nullopt);
// The output at target refused: Failed, or Skipped with skip (an output
// that exists, --skip-existing); the reason is Describe's.
ConversionResult Refused(Refusal refusal,
                         const std::filesystem::path &target,
                         std::optional<host::Format> format = std::nullopt,
                         bool skip = false);

// The reason as it follows the input's name, `IN: reason`, the way batch
// messages and every record say it: a reason about an output file names it
// first ("out.txt: cannot write: ..."), a refusal is DescribeForInput's, an
// output that exists and is skipped "its output exists".
std::string InputReason(const ConversionResult &result);

// The message `NAME: reason` of a single conversion, each part as the
// front end shows it (a name escaped, a reason made printable).
struct FileMessage {
    std::string name;
    std::string reason;
};
// The message naming what the reason is about: the output (with
// existsHint after one that exists and was refused: "force=True overwrites
// it"), or the input; none for a result that says nothing (converted,
// skipped, interrupted, no reason).
std::optional<FileMessage> SubjectMessage(const ConversionResult &result,
                                          const std::string &input,
                                          std::string_view existsHint);
// pfsconv's message of a single conversion: SubjectMessage's, except that an
// output file that could not be written is named after the input
// (`in.doc: out.txt: cannot write: ...`), as batches name it.
std::optional<FileMessage> SingleMessage(const ConversionResult &result,
                                         const std::string &input,
                                         std::string_view existsHint);

// The reason given for a damaged document.
inline constexpr const char *kDamagedMessage = "the data ends before the end of the document";
// The reason recorded for a document whose output exists and was left
// alone (--skip-existing).
inline constexpr const char *kOutputExistsMessage = "its output exists";
// The reason given for a document with unreadable ranges, followed by them
// ("512 bytes at byte 4096, ...").
inline constexpr const char *kUnreadableMessage = "unreadable sectors";
std::string UnreadableReason(const host::Gaps &gaps, bool dataEnded);

} // namespace pfs::convert

#endif
