#include "cli/characterize_file.h"

#include "cli/document_facts.h"
#include "cli/exit_codes.h"
#include "cli/report.h"
#include "cli/version_text.h"
#include "convert/outcome.h"
#include "host/document.h"
#include "host/event_collector.h"
#include "host/stream.h"
#include "records/family_facts.h"
#include "records/sha256.h"

namespace pfs::cli {

int CharacterizeFile(const host::Module &module, const std::string &path, std::ostream &out)
{
    std::unique_ptr<host::Stream> stream;
    const host::Result opened = host::OpenInput(path, stream);
    std::string error;
    const std::optional<records::FileDigest> digest =
        opened ? records::DigestFile(path, error) : std::nullopt;
    if (!opened || !digest) {
        ReportFile(path, !opened ? opened.Message() : error);
        return kExitFileFailed;
    }
    DocumentFacts facts;
    host::EventCollector collector(facts);
    host::Document document(module);
    host::Result result = document.Open(*stream, collector);
    if (result) {
        result = document.ReadToEnd();
        collector.Flush();
    }
    if (!result) {
        ReportFile(path, result.Message());
        return kExitFileFailed;
    }
    records::Characterization c;
    c.tool = ProgramVersion();
    c.path = path;
    c.size = digest->size;
    c.sha256 = digest->sha256;
    c.format = records::FamilyFacts(document.DocumentFormat().id).value_or(records::FormatFacts{});
    facts.Into(c);
    if (result.status == host::Status::DataEnded) {
        c.complete = false;
        c.damageOffset = document.DamageOffset();
        c.damage = convert::kDamagedMessage;
    }
    out << records::CharacterizationXml(c);
    out.flush();
    return kExitOk;
}

} // namespace pfs::cli
