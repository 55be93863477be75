// A run's files as one DFXML document, in the shape The Sleuth Kit's
// fiwalk -X writes: the dfxml root in DFXML's namespace, the images under
// source/image_filename, a volume per file system with a fileobject per
// regular file in it (filename, filesize, alloc or unalloc, inode,
// byte_runs, hashdigest), and, for files on disk, a fileobject of their
// own after the volumes. Each fileobject carries one
// element of pfsconv's namespace, pfs:conversion: what became of the file
// in this run.
#ifndef PFS_RECORDS_DFXML_H
#define PFS_RECORDS_DFXML_H

#include "records/file_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pfs::records {

inline constexpr std::string_view kDfxmlNamespace =
    "http://www.forensicswiki.org/wiki/Category:Digital_Forensics_XML";
inline constexpr std::string_view kPfsDfxmlNamespace = "urn:pfsfilter:dfxml:1";

struct DfxmlRun {
    uint64_t fileOffset = 0;
    uint64_t imageOffset = 0;
    uint64_t length = 0;
};

struct DfxmlFile {
    // Inside a volume: the path in its file system ("LETTERS/MEMO.DOC");
    // on disk: the input's path. As bytes.
    std::string filename;
    std::optional<uint64_t> size;
    bool allocated = true;
    std::optional<uint64_t> inode; // inside a volume
    std::vector<DfxmlRun> runs;    // inside a volume, in file order
    std::optional<std::string> sha256;
    // Found in free space (--carve), not listed by a name: no inode, and
    // pfs:carved in its pfs:conversion.
    bool carved = false;
    // What the run made of it: outcome, format, puid, reason, output and
    // unreadable ranges are taken from here.
    FileRecord record;
};

struct DfxmlVolume {
    uint32_t partition = 1; // fiwalk's number: the file systems of an image from 1
    uint64_t offset = 0;    // where it begins in the image
    std::string type;       // TSK's name, fiwalk's ftype_str ("fat12")
    uint32_t blockSize = 0;
    uint64_t blockCount = 0;
    std::vector<DfxmlFile> files;
};

struct DfxmlImage {
    // The image's name as the run's records give it: a path (as bytes),
    // or OUTER#PATH for an image inside an image (escaped already).
    std::string name;
    bool nameEscaped = false;
    std::vector<DfxmlVolume> volumes;
    // Documents carved where no file system was found: in no volume, each
    // named IMAGE#[unallocated]/0x..., with its image byte runs.
    std::vector<DfxmlFile> carved;
};

struct DfxmlDocument {
    std::string program = "pfsconv";
    std::string version;
    std::string commandLine;
    std::string startTime; // UTC, 2027-01-04T20:11:33Z
    std::vector<DfxmlImage> images;
    std::vector<DfxmlFile> filesOnDisk;
};

// The document as UTF-8 XML. Names that are not plain text are written
// percent-encoded (EncodeName) with pfs:encoded="percent" on their element.
std::string DfxmlText(const DfxmlDocument &document);

} // namespace pfs::records

#endif
