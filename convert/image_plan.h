// Disk images in a batch's plan: which files are tried as images, and the
// items an image becomes. The image keeps one item (a container) and each
// regular file its reader lists, allocated or deleted, follows as an item
// named IMAGE#PATH whose output lies under OUTDIR/.../IMAGE/PATH, a folder
// pN/ per file system where the image holds several.
#ifndef PFS_CONVERT_IMAGE_PLAN_H
#define PFS_CONVERT_IMAGE_PLAN_H

#include "convert/batch_plan.h"

#include <filesystem>
#include <optional>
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

// The format an image is named by: fmt/1087 "FAT Disk Image" for a raw
// image (not E01, VMDK or VHD) in which TSK found FAT (fileSystems, TSK's
// names), else none.
std::optional<records::FormatFacts> ImageFormat(const std::filesystem::path &image,
                                                std::string_view fileSystems);

// The image's own item, its files not identified: a container with its
// file systems and format, or with a planError when it could not be read;
// none when path is no disk image (or no reader is installed).
std::optional<BatchItem> OpenImage(const std::filesystem::path &path, const PlanOptions &options);

// A disk image as identification walks it, as a batch would plan it.
struct ImageWalk {
    BatchItem image; // the container; planError: the image could not be read
    // Its files, identified, and the parts that could not be listed
    // (planError), by name; a file's bytes are read through its image.
    std::vector<BatchItem> inside;
    // The folders inside it as paths inside the image ("LETTERS",
    // "p2/OLD"), sorted: those listed and those a file lies in.
    std::vector<std::string> folders;
};

// The walk of path when it looks like a disk image and the reader finds a
// file system in it or fails on it; none otherwise (and when no reader is
// installed).
std::optional<ImageWalk> WalkImage(const std::filesystem::path &path, const PlanOptions &options);

// The file that name, IMAGE#PATH as InnerName writes it, names inside a
// disk image: its item, identified, its bytes read through the image. None
// when name is an existing path or names no disk image; none with error
// when the image cannot be read or holds no such file.
std::optional<BatchItem>
FindInImage(std::string_view name, const PlanOptions &options, std::string &error);

// Turns each planned item that is not a document and that the reader finds
// a file system in into a container followed by its files, each identified
// through the reader. A named image without options.recursive is refused
// with a hint at -r, as a folder is.
void ExpandImages(std::vector<BatchItem> &items, const PlanOptions &options);

} // namespace pfs::convert

#endif
