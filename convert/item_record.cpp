/*
 * Wraps a batch's converter so that converting an item also times it and, when asked, takes
 * SHA-256 digests of its input and output into that item's ItemFacts. RecordOf later joins these
 * facts with the conversion's result into one FileRecord, and goes to the files on disk only for
 * facts that are missing. RecordedOutput picks the output path such a record may name. An item
 * must therefore have been converted before its facts are used for a record.
 */
#include "convert/item_record.h"

#include "digest/digest_output.h"
#include "records/family_facts.h"
#include "records/unreadable_of.h"

#include <chrono>
#include <ostream>
#include <system_error>

namespace pfs::convert {

namespace fs = std::filesystem;

// The returned converter keeps references to items and facts, so both must outlive it and stay in
// place, and facts needs at least as many elements as items before the first call.
ItemConverter RecordingConverter(ItemConverter convert,
                                 const std::vector<BatchItem> &items,
                                 std::vector<ItemFacts> &facts,
                                 bool digests)
{
    return [convert = std::move(convert), &items, &facts,
            digests](const BatchItem &item, std::ostream &out, const fs::path &temporary,
                     const std::function<bool()> &stop) -> ConversionResult {
        const auto start = std::chrono::steady_clock::now();
        // The index comes from the item's address, so item must be the element of items itself and
        // not a copy: &items[2] gives facts[2].
        ItemFacts &mine = facts[size_t(&item - items.data())];
        ConversionResult result;
        if (digests && item.image && item.inner) {
            // The digest of the bytes as the image reader gives them; read
            // before the conversion, which ends the reader after its last file.
            std::vector<uint8_t> bytes;
            std::string error;
            // A file longer than the bytes read gets no digest rather than
            // one of its start.
            if (item.image->Read(*item.inner, uint64_t{256} << 20, bytes, error) &&
                bytes.size() == item.inner->size) {
                mine.input = digest::FileDigest{
                    bytes.size(), digest::Sha256Hex(std::string_view(
                                      reinterpret_cast<const char *>(bytes.data()), bytes.size()))};
            }
        }
        if (digests) {
            digest::DigestOutput digest(out.rdbuf());
            std::ostream hashed(&digest);
            result = convert(item, hashed, temporary, stop);
            hashed.flush();
            // hashed has a state of its own, so a failed write would not show in out unless it
            // were carried over; the flush comes first because it may be what fails.
            if (!hashed) {
                out.setstate(std::ios::badbit);
            }
            if (!temporary.empty()) {
                mine.output = digest.Finish(); // else the output on disk is the record's
            }
            std::string error;
            // An image item without held bytes keeps the digest taken before the conversion.
            if (item.held) {
                // The bytes converted, as the plan read them.
                const std::vector<uint8_t> &bytes = item.held->bytes;
                mine.input = digest::FileDigest{
                    bytes.size(), digest::Sha256Hex(std::string_view(
                                      reinterpret_cast<const char *>(bytes.data()), bytes.size()))};
            } else if (!item.image) {
                mine.input = digest::DigestFile(item.input.string(), error);
            }
        } else {
            result = convert(item, out, temporary, stop);
        }
        // The time covers the digest reads above as well as the conversion.
        mine.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return result;
    };
}

namespace {

// A file's size and digest, or its size alone; none when it cannot be read.
std::optional<digest::FileDigest> FactsOfFile(const fs::path &path, bool digests)
{
    std::string error;
    if (digests) {
        return digest::DigestFile(path.string(), error);
    }
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        return std::nullopt;
    }
    // The empty sha256 marks a size without a digest; Fill then leaves the record's digest unset.
    return digest::FileDigest{uint64_t(size), {}};
}

void Fill(const std::optional<digest::FileDigest> &facts,
          std::optional<uint64_t> &size,
          std::optional<std::string> &sha256)
{
    if (facts) {
        size = facts->size;
        if (!facts->sha256.empty()) {
            sha256 = facts->sha256;
        }
    }
}

} // namespace

records::FileRecord
RecordOf(const ConversionResult &result, const ItemFacts &facts, const RecordSubject &subject)
{
    records::FileRecord r;
    r.run = subject.run;
    r.path = subject.input;
    r.pathEscaped = subject.escapedName;
    std::optional<digest::FileDigest> in = subject.digests ? facts.input : std::nullopt;
    // An escaped name or "-" is no path on this host, so such an input goes without a size when no
    // facts were passed on.
    if (!in && subject.inputReadable && !subject.escapedName && subject.input != "-") {
        in = FactsOfFile(subject.input, subject.digests);
    }
    Fill(in, r.size, r.sha256);
    if (result.format) {
        r.formatId = result.format->id;
        r.format = std::string(result.format->name);
        if (std::optional<records::FormatFacts> f = records::FamilyFacts(result.format->id)) {
            r.puid = f->puid;
        }
    }
    // The container's name and PUID replace those set above, while formatId stays that of
    // result.format.
    if (result.containerFormat) {
        r.format = result.containerFormat->name;
        r.puid = result.containerFormat->puid;
    }
    r.outcome = std::string(OutcomeName(result.outcome));
    r.damageOffset = result.damageOffset;
    r.unreadable = records::UnreadableOf(result.gaps);
    r.recoveredBytes = result.recoveredBytes;
    if (!result.reason.empty()) {
        r.reason = InputReason(result);
    }
    if (subject.output) {
        r.output = subject.output->string();
        // Without a written output the record names the path alone, with no size or digest.
        if (result.Written()) {
            std::optional<digest::FileDigest> out = subject.digests ? facts.output : std::nullopt;
            if (!out) {
                out = FactsOfFile(*subject.output, subject.digests);
            }
            Fill(out, r.outputSize, r.outputSha256);
        }
    }
    r.seconds = facts.seconds;
    r.image = subject.place;
    return r;
}

std::optional<fs::path> RecordedOutput(const BatchItem &item, const ConversionResult &result)
{
    if (!item.output.empty() && (result.Written() || result.outcome == Outcome::Skipped)) {
        return item.output;
    }
    return std::nullopt;
}

} // namespace pfs::convert
