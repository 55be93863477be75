/*
 * Hashes a stream in one pass of reads of up to 64 KiB, counting the same bytes that it hashes.
 */
#include "python/src/stream_digest.h"

#include <vector>

namespace pfs::python {

std::optional<digest::FileDigest> DigestStream(host::Stream &stream)
{
    if (!stream.Seek(0)) {
        return std::nullopt;
    }
    digest::Sha256 sha;
    digest::FileDigest result;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        uint32_t count = 0;
        if (!stream.Read(buffer.data(), uint32_t(buffer.size()), count)) {
            return std::nullopt;
        }
        // Only a successful read of zero bytes ends the loop; a short read goes on.
        if (count == 0) {
            break;
        }
        sha.Add(std::string_view(buffer.data(), count));
        result.size += count;
    }
    result.sha256 = sha.Hex();
    return result;
}

} // namespace pfs::python
