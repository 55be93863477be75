#include "host/gaps/spliced_stream.h"

#include <algorithm>

namespace pfs::host {

SplicedStream::SplicedStream(
    Stream &base, uint64_t head, uint64_t from, uint64_t to, std::optional<uint8_t> lead)
    : base_(base), head_(head), from_(from), to_(std::max(from, to)), lead_(lead.value_or(0)),
      leadBytes_(lead ? 1 : 0)
{
}

bool SplicedStream::Read(void *buffer, uint32_t size, uint32_t &count)
{
    count = 0;
    auto *out = static_cast<uint8_t *>(buffer);
    while (count < size && position_ < End()) {
        if (position_ >= head_ && position_ < head_ + leadBytes_) {
            out[count++] = lead_;
            ++position_;
            continue;
        }
        const uint64_t source = DocumentOffset(position_);
        // Up to the end of the piece the position is in.
        const uint64_t pieceEnd = position_ < head_ ? head_ : End();
        // (the lead byte lies between the two pieces and is handed out above)
        const uint32_t want = uint32_t(std::min<uint64_t>(size - count, pieceEnd - position_));
        uint32_t got = 0;
        if (!base_.Seek(source) || !base_.Read(out + count, want, got)) {
            return false;
        }
        if (got == 0) {
            break; // the base ended early
        }
        count += got;
        position_ += got;
    }
    return true;
}

bool SplicedStream::Seek(uint64_t position)
{
    position_ = position;
    return true;
}

} // namespace pfs::host
