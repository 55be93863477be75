/*
 * Fills the facts of a FAT disk image from its PRONOM entry; version and mime keep their empty
 * defaults.
 */
#include "records/disk_image_facts.h"

#include "records/pronom_registry.h"

namespace pfs::records {

FormatFacts FatImageFacts()
{
    // Relies on the registry holding this entry.
    const PronomEntry *p = FindPronomEntry("fmt/1087");
    FormatFacts facts;
    facts.id = 0;
    facts.name = p->name;
    facts.puid = p->puid;
    facts.basis = "container: a FAT file system read by The Sleuth Kit";
    facts.extensions = p->extensions;
    facts.pronomName = p->name;
    facts.pronomVersion = p->version;
    facts.pronomExtensions = p->extensions;
    return facts;
}

} // namespace pfs::records
