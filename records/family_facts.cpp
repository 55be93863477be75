#include "records/family_facts.h"

#include "family/format_family.h"
#include "records/pronom_registry.h"
#include "records/siegfried_basis.h"

#include <vector>

namespace pfs::records {

std::optional<FormatFacts> FamilyFacts(int formatId)
{
    const family::Format *f = family::FindFormat(formatId);
    if (f == nullptr) {
        return std::nullopt;
    }
    // The signature's run (the alternatives of one format share offset and
    // length), then the version byte where one is looked at: First Choice
    // 2.0 is told from 3.0 by that byte too, though any value but '3' will do.
    std::vector<ByteRange> ranges = {{f->signatures[0].offset, f->signatures[0].length}};
    if (f->versionAt != 0) {
        ranges.push_back({f->versionAt, 1});
    }
    FormatFacts facts;
    facts.id = f->id;
    facts.name = f->name;
    facts.version = f->version;
    if (f->puid != nullptr) {
        facts.puid = f->puid;
    }
    facts.mime = f->mime;
    facts.basis = SiegfriedBasis(ranges);
    facts.extensions = f->extensions;
    if (const PronomEntry *p = f->puid != nullptr ? FindPronomEntry(f->puid) : nullptr) {
        facts.pronomName = p->name;
        facts.pronomVersion = p->version;
        facts.pronomExtensions = p->extensions;
    }
    return facts;
}

} // namespace pfs::records
