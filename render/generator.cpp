/*
 * Supplies the program's version, fixed at compile time, and a source format filled in from the
 * family's table when the id is found there.
 */
#include "render/generator.h"

#include "family/format_family.h"

#ifndef PFS_VERSION
#    define PFS_VERSION "unknown"
#endif

namespace pfs::render {

const char *GeneratorVersion()
{
    return PFS_VERSION;
}

SourceFormat SourceFormatOf(int id, const std::string &name)
{
    SourceFormat source{id, name, {}, {}};
    if (const family::Format *f = family::FindFormat(id)) {
        source.version = f->version;
        // A std::string must not be assigned a null pointer.
        source.puid = f->puid != nullptr ? f->puid : "";
    }
    return source;
}

} // namespace pfs::render
