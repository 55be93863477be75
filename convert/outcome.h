// What became of one input: the outcome of its conversion, with the reason
// for the message `PATH: reason`, where the data ended in a damaged
// document, and the format it was identified as. Every front end (pfsconv,
// the Python package, the batches) reports the same outcomes.
#ifndef PFS_CONVERT_OUTCOME_H
#define PFS_CONVERT_OUTCOME_H

#include "host/gaps/gap.h"
#include "host/identify.h"
#include "records/identification.h"

#include <cstdint>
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
};

// "converted", "damaged", "not-pfs", "skipped", "failed", "interrupted",
// "container": the names the per-file records use.
std::string_view OutcomeName(Outcome outcome);
// The outcome of its name, or none.
std::optional<Outcome> OutcomeOfName(std::string_view name);

struct Result {
    Result() = default;
    Result(Outcome o,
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

    // Whether an output was made (converted, or converted up to the damage).
    bool Written() const { return outcome == Outcome::Converted || outcome == Outcome::Damaged; }
};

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
