// The files and folders that `pfsconv --identify --sf` and `--csv` name, as
// Siegfried and DROID walk what they are given: every folder given is
// walked, whatever its depth, without -r; each folder is an entry of its
// own, before what it holds, and each entry knows the folder it was found
// in, so that DROID's rows can point at their parent. A disk image is
// walked as a folder is, through the conversion core's plan: its folders
// and files follow it, named IMAGE#PATH.
#ifndef PFS_CLI_IDENTIFY_WALK_H
#define PFS_CLI_IDENTIFY_WALK_H

#include "convert/batch_plan.h"
#include "convert/image_plan.h"

#include <optional>
#include <string>
#include <vector>

namespace pfs::cli {

struct WalkEntry {
    std::string path;
    bool folder = false;          // a folder, walked (or not readable)
    bool special = false;         // found in a folder, and not a regular file
    std::optional<size_t> parent; // the index of the folder it was found in
    int folderError = 0;          // the errno that stopped reading the folder
    // A disk image: its item as the plan made it (a container, or with a
    // planError when it could not be read).
    std::optional<convert::BatchItem> image = std::nullopt;
    // A file or folder inside a disk image: its item, named IMAGE#PATH
    // (path is that name); a file's is identified and read through the
    // image, a folder's has no inner file. A part of the image that could
    // not be listed has a planError.
    std::optional<convert::BatchItem> inner = std::nullopt;
};

// A file that is no PFS document, looks like a disk image and that the
// reader finds a file system in (or fails on): its walk, or its own item
// alone; none for any other file.
std::optional<convert::ImageWalk> ImageWalkOf(const std::string &path);
std::optional<convert::BatchItem> ImageOf(const std::string &path);

// A disk image's entries after its own (at index image): its folders, then
// each file in the folder it lies in.
void AddImageEntries(std::vector<WalkEntry> &entries, size_t image, convert::ImageWalk walk);

// The entries of the inputs in order: each input, and after a folder what it
// holds, sorted by name, depth first. A link to a folder is not walked (and
// not named). Ends early, with what was walked, once Interrupted() is true.
// read: how a folder is read (empty: convert::ReadFolder), so that a test can
// make one fail. images: files that are disk images are walked (--no-images:
// not).
std::vector<WalkEntry> WalkForIdentification(const std::vector<std::string> &inputs,
                                             const convert::FolderReader &read = nullptr,
                                             bool images = true);

} // namespace pfs::cli

#endif
