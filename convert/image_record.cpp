#include "convert/image_record.h"

#include "convert/image_source.h"
#include "records/name_encoding.h"

namespace pfs::convert {

std::optional<records::ImagePlace> ImagePlaceOf(const BatchItem &item)
{
    if (!item.image || !item.inner) {
        return std::nullopt;
    }
    records::ImagePlace place;
    if (item.image->NestedName().empty()) {
        place.container = item.image->Image().string();
        place.innerPath = item.innerPath;
    } else {
        // An image inside an image: named OUTER#PATH, escaped already; the
        // path inside it is written as a report encodes a name.
        place.container = item.image->NestedName();
        place.innerPath = records::EncodeName(item.innerPath).text;
        place.namesWritten = true;
    }
    place.partitionOffset = item.partitionOffset;
    place.inode = item.inner->inode;
    place.allocated = item.inner->allocated;
    place.carved = item.inner->carved;
    for (const images::ByteRun &run : item.inner->runs) {
        place.byteRuns.emplace_back(run.imageOffset, run.length);
    }
    return place;
}

} // namespace pfs::convert
