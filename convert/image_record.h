// The part of a per-file record that says where a file inside a disk image
// lies, taken from its batch item: every front end that writes records
// fills it from here.
#ifndef PFS_CONVERT_IMAGE_RECORD_H
#define PFS_CONVERT_IMAGE_RECORD_H

#include "convert/batch_plan.h"
#include "records/file_record.h"

#include <optional>

namespace pfs::convert {

// The image's path, the path inside it, its file system's offset, the
// reader's inode, whether its name is allocated, and its byte runs as the
// reader maps them; none for a file on disk (and for the image itself).
std::optional<records::ImagePlace> ImagePlaceOf(const BatchItem &item);

} // namespace pfs::convert

#endif
