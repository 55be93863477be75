// What the desktop is told about the family, from the family table alone:
// the MIME types its `mime` fields name (in the table's order, each once),
// with the formats of each, and the signatures with their version bytes.
// The shared-mime-info package and the magic(5) fragment are written from
// these, so that neither can tell of a format or an offset that
// identification does not know.
#ifndef PFS_DESKTOP_DESKTOP_TYPES_H
#define PFS_DESKTOP_DESKTOP_TYPES_H

#include "family/format_family.h"

#include <string>
#include <vector>

namespace pfs::desktop {

struct MimeType {
    std::string name;    // application/x-pfs-write
    std::string comment; // "PFS: Write document", for file managers
    std::vector<const family::Format *> formats;
};

// The family's MIME types. Every type has a comment of its own here; a type
// the table names that has none is an error the caller reports.
std::vector<MimeType> MimeTypes(std::string &error);

// The formats that share one signature (offset and bytes), in table order,
// those of the signature nearest the start first, as identification looks.
struct SignatureGroup {
    family::Signature signature;
    std::vector<const family::Format *> formats;
};
std::vector<SignatureGroup> SignatureGroups();

// The shared-mime-info package (/usr/share/mime/packages/pfsfilter.xml).
std::string MimePackageXml(const std::vector<MimeType> &types);
// The magic(5) fragment naming every format with !:mime and !:ext.
std::string MagicFragment();

} // namespace pfs::desktop

#endif
