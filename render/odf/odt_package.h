// The OpenDocument package: a zip archive whose first member is the
// uncompressed `mimetype`, so that a reader recognises the file by the bytes
// at offset 30, followed by the manifest and the XML streams.
#ifndef PFS_RENDER_ODF_ODT_PACKAGE_H
#define PFS_RENDER_ODF_ODT_PACKAGE_H

#include <string>
#include <string_view>
#include <vector>

namespace pfs::render {

inline constexpr std::string_view kOdtMediaType = "application/vnd.oasis.opendocument.text";

struct PackageMember {
    std::string path; // "content.xml", "META-INF/manifest.xml", ...
    std::string data;
};

// Builds the archive in memory: `mimetype` stored, then the members in the
// order given, deflated. Every member carries the same fixed time, so the
// same document always gives the same bytes. Returns false with a message in
// `error` when libzip fails.
bool BuildOdtPackage(const std::vector<PackageMember> &members,
                     std::string &archive,
                     std::string &error);

} // namespace pfs::render

#endif
