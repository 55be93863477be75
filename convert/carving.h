// Documents in a disk image's free space (--carve): the unallocated runs of
// its file systems, or the whole image where none was found, are looked at
// from each sector start with the host's identification of the family. A
// candidate's bytes run to the first of the run's end (an allocated block
// follows), an unreadable sector of the image's map, or kMaxCarvedBytes;
// it is kept when the module reads a body from them, and its extent is what
// the module read up to the document's end. A fragmented document cannot
// be told from what follows it, so a carved document may end in foreign
// bytes.
#ifndef PFS_CONVERT_CARVING_H
#define PFS_CONVERT_CARVING_H

#include "host/gaps/bad_sector_map.h"
#include "host/identify.h"
#include "host/module.h"
#include "images/frames.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pfs::convert {

class ImageSource;

// The most bytes one carved document may have.
inline constexpr uint64_t kMaxCarvedBytes = uint64_t{4} << 20;
// The step of the scan: candidates begin at sector starts.
inline constexpr uint64_t kCarveSector = 512;
// The most candidates of one image that the module is asked about: an image
// with a signature in every sector is bounded by it.
inline constexpr size_t kMaxCarveCandidates = 65536;

// What the module makes of a candidate identified as format: none when it
// reads no body from bytes, else how many of them it read up to the
// document's end.
using BodyCheck =
    std::function<std::optional<uint64_t>(std::span<const uint8_t> bytes, host::Format format)>;

// The check through the module: a conversion into text that writes nothing,
// kept when it is converted or damaged (read up to where the data ended).
BodyCheck ModuleBodyCheck(const host::Module &module);

struct CarvedDocument {
    images::FileInfo file; // carved: its one run, its size, its name
    host::Format format;
};

struct CarveResult {
    std::vector<CarvedDocument> documents;
    // Why the scan ended early ("the free space could not be read: ...",
    // the candidates' limit); empty when it went to the end.
    std::string error;
};

// Scans free (sorted or not) for documents. skip: ranges of the image read
// already as the files of deleted entries, not carved again. unreadable:
// the image's map of unreadable sectors, or null. The names are
// "[unallocated]/0x0001A200", the image offset in hex.
CarveResult CarveFreeSpace(ImageSource &source,
                           std::vector<images::FreeRun> free,
                           const std::vector<host::ByteRange> &skip,
                           const BodyCheck &check,
                           const host::BadSectorMap *unreadable,
                           const std::function<bool()> &stop = nullptr);

// "[unallocated]/0x0001A200": the inner path of a document carved at
// offset (eight hex digits at least).
std::string CarvedPath(uint64_t offset);

} // namespace pfs::convert

#endif
