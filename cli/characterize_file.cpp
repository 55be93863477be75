/*
 * Turns one document into one XML record on out, or into a reason on stderr and a failure status.
 * OpenForCharacterization first yields a stream and a digest, from a path or from a file inside a
 * disk image. The stream is then read, straight through or around its gaps, and its events reach
 * DocumentFacts through an EventCollector. Digest, format, facts and damage are merged into one
 * record only after the read has succeeded, so a failed read prints no XML.
 */
#include "cli/characterize_file.h"

#include "cli/document_facts.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/version_text.h"
#include "convert/image_plan.h"
#include "convert/interruption.h"
#include "convert/outcome.h"
#include "digest/sha256.h"
#include "host/document.h"
#include "host/event_collector.h"
#include "host/gaps/gap_reader.h"
#include "host/gaps/unreadable_ranges.h"
#include "host/stream.h"
#include "records/family_facts.h"
#include "records/unreadable_of.h"

#include <filesystem>

namespace pfs::cli {

namespace {

// The file's stream and digest: a path's, or, for IMAGE#PATH, the bytes of
// the file inside the image as its reader gives them, and where they lie in
// the image (runs). false, having said why on stderr, when it cannot be
// read.
bool OpenForCharacterization(const std::string &path,
                             bool images,
                             std::unique_ptr<host::Stream> &stream,
                             std::optional<digest::FileDigest> &digest,
                             std::optional<host::ImageRuns> &runs)
{
    convert::PlanOptions plan;
    plan.recursive = true;
    plan.stop = [] { return convert::Interrupted(); };
    std::string error;
    // There are three outcomes: an error text ends the attempt, an item is read out of its image,
    // and neither of them means that path is opened as an ordinary file, as it also is with images
    // off.
    std::optional<convert::BatchItem> inner =
        images ? convert::FindInImage(path, plan, error) : std::nullopt;
    if (!error.empty()) {
        WriteShownMessage(path, error);
        return false;
    }
    if (inner) {
        std::vector<uint8_t> bytes;
        const host::InputLimits limits;
        if (!inner->image->Read(*inner->inner, limits.maxBytes, bytes, error, plan.stop)) {
            WriteShownMessage(path, error);
            return false;
        }
        // The digest has to be taken before the bytes are moved into the stream below.
        digest = digest::FileDigest{
            bytes.size(), digest::Sha256Hex(std::string_view(
                              reinterpret_cast<const char *>(bytes.data()), bytes.size()))};
        stream = std::make_unique<host::MemoryStream>(std::move(bytes));
        // Set even when the inner file lists no runs, so the caller hands FindGaps a pointer for a
        // file in an image and null for a plain path.
        runs.emplace();
        for (const images::ByteRun &run : inner->inner->runs) {
            runs->push_back({run.fileOffset, run.imageOffset, run.length});
        }
        return true;
    }
    const host::Result opened = host::OpenInput(path, stream);
    digest = opened ? digest::DigestFile(path, error) : std::nullopt;
    if (!opened || !digest) {
        WriteFileMessage(path, !opened ? opened.Message() : error);
        return false;
    }
    return true;
}

} // namespace

int CharacterizeFile(const host::Module &module,
                     const std::string &path,
                     std::ostream &out,
                     bool images,
                     const host::BadSectorMap *badSectors)
{
    std::unique_ptr<host::Stream> stream;
    std::optional<digest::FileDigest> digest;
    std::optional<host::ImageRuns> runs;
    if (!OpenForCharacterization(path, images, stream, digest, runs)) {
        return kExitFileFailed;
    }
    DocumentFacts facts;
    host::EventCollector collector(facts);
    host::Document document(module);
    // A document with unreadable sectors is read around them, as it is
    // converted.
    const std::optional<host::Format> format = host::Identify(*stream);
    // Gaps are looked for only in an identified format, so a non-empty list means that format may
    // be dereferenced below. An unidentified file goes to document.Open, whose result carries the
    // reason.
    const host::Gaps gaps =
        format ? host::FindGaps(*stream, *format, badSectors, runs ? &*runs : nullptr)
               : host::Gaps{};
    host::GapReader gapReader(module);
    host::Result result;
    if (gaps.empty()) {
        result = document.Open(*stream, collector);
        if (result) {
            result = document.ReadToEnd();
        }
    } else {
        result = gapReader.Read(*stream, collector, *format, gaps);
    }
    // Must come before facts.Into, so that no event still held by the collector is left out of the
    // record.
    collector.Flush();
    // Data that ended early passes this test: its status is looked at below and makes the record
    // incomplete, with exit status 0.
    if (!result) {
        if (result.status == host::Status::NotPfsDocument && images &&
            convert::OpenImage(path, {})) {
            // A disk image holds files, as a folder does: each is named
            // IMAGE#PATH.
            WriteFileMessage(path, "is a disk image: name a file in it as IMAGE#PATH (pfsconv "
                                   "--identify -r lists them)");
        } else if (path.find('#') != std::string::npos && !std::filesystem::exists(path)) {
            // The input was opened although nothing on disk has this name, so path is an
            // IMAGE#PATH.
            WriteShownMessage(path, result.Message());
        } else {
            WriteFileMessage(path, result.Message());
        }
        return kExitFileFailed;
    }
    records::Characterization c;
    c.tool = ProgramVersion();
    c.path = path;
    c.size = digest->size;
    c.sha256 = digest->sha256;
    // The identified format comes first because document is never opened when the gap reader does
    // the reading. An id without known facts leaves a default FormatFacts.
    c.format = records::FamilyFacts(format ? format->id : document.DocumentFormat().id)
                   .value_or(records::FormatFacts{});
    facts.Into(c);
    const bool dataEnded = result.status == host::Status::DataEnded;
    // Gaps take precedence: the damage is placed at the first one, and an early end of data only
    // adds to the reason. document.DamageOffset() serves the other branch alone, where document
    // did the reading.
    if (!gaps.empty()) {
        c.complete = false;
        c.damageOffset = gaps.front().offset;
        c.damage = convert::UnreadableReason(gaps, dataEnded);
        c.unreadable = records::UnreadableOf(gaps);
        c.recoveredBytes = host::RecoveredBytes(digest->size, gaps);
    } else if (dataEnded) {
        c.complete = false;
        c.damageOffset = document.DamageOffset();
        c.damage = convert::kDamagedMessage;
    }
    out << records::CharacterizationXml(c);
    out.flush();
    return kExitOk;
}

} // namespace pfs::cli
