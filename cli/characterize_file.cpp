#include "cli/characterize_file.h"

#include "cli/document_facts.h"
#include "cli/exit_codes.h"
#include "cli/report.h"
#include "cli/version_text.h"
#include "convert/outcome.h"
#include "digest/sha256.h"
#include "host/document.h"
#include "host/event_collector.h"
#include "host/gaps/gap_reader.h"
#include "host/gaps/unreadable_ranges.h"
#include "host/stream.h"
#include "records/family_facts.h"
#include "records/unreadable_of.h"

namespace pfs::cli {

int CharacterizeFile(const host::Module &module, const std::string &path, std::ostream &out)
{
    std::unique_ptr<host::Stream> stream;
    const host::Result opened = host::OpenInput(path, stream);
    std::string error;
    const std::optional<digest::FileDigest> digest =
        opened ? digest::DigestFile(path, error) : std::nullopt;
    if (!opened || !digest) {
        ReportFile(path, !opened ? opened.Message() : error);
        return kExitFileFailed;
    }
    DocumentFacts facts;
    host::EventCollector collector(facts);
    host::Document document(module);
    // A document with unreadable sectors is read around them, as it is
    // converted.
    const std::optional<host::Format> format = host::Identify(*stream);
    const host::Gaps gaps = format ? host::FindGaps(*stream, *format, nullptr) : host::Gaps{};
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
    collector.Flush();
    if (!result) {
        ReportFile(path, result.Message());
        return kExitFileFailed;
    }
    records::Characterization c;
    c.tool = ProgramVersion();
    c.path = path;
    c.size = digest->size;
    c.sha256 = digest->sha256;
    c.format = records::FamilyFacts(format ? format->id : document.DocumentFormat().id)
                   .value_or(records::FormatFacts{});
    facts.Into(c);
    const bool dataEnded = result.status == host::Status::DataEnded;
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
