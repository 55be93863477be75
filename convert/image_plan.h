// Disk images in a batch's plan: which files are tried as images, and the
// items an image becomes. The image keeps one item (a container) and each
// regular file its reader lists, allocated or deleted, follows as an item
// named IMAGE#PATH whose output lies under OUTDIR/.../IMAGE/PATH, a folder
// pN/ per file system where the image holds several.
#ifndef PFS_CONVERT_IMAGE_PLAN_H
#define PFS_CONVERT_IMAGE_PLAN_H

#include "convert/batch_plan.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pfs::convert {

// Whether a file that is not a document should be tried as a disk image:
// its name ends in a disk-image extension (.img .ima .dsk .vfd .flp .001
// .e01 .iso .vhd .vmdk, any case), or its first sector ends with the boot
// signature 0x55 0xAA.
bool LooksLikeImage(const std::filesystem::path &path);

// Whether path is a disk image the reader finds a file system in.
bool IsDiskImage(const std::filesystem::path &path);

// The name of a file inside an image in messages and records: IMAGE#PATH,
// each part as records::EscapedName writes it and every '#' in it as %23,
// so that the one raw '#' is the separator.
std::string InnerName(const std::filesystem::path &image, std::string_view innerPath);

// Turns each planned item that is not a document and that the reader finds
// a file system in into a container followed by its files, each identified
// through the reader. A named image without options.recursive is refused
// with a hint at -r, as a folder is.
void ExpandImages(std::vector<BatchItem> &items, const PlanOptions &options);

} // namespace pfs::convert

#endif
