// One part of a document with gaps, as the module reads it: the document's
// bytes from 0 to the body's start (the header, and for the Write family
// its body mark and records), then, where asked, one byte of the host's
// own, then the bytes of one run of the body between two gaps. Opening
// finds the header and the body's start where it expects them, and the data
// ends where the next gap begins.
#ifndef PFS_HOST_GAPS_SPLICED_STREAM_H
#define PFS_HOST_GAPS_SPLICED_STREAM_H

#include "host/stream.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace pfs::host {

class SplicedStream final : public Stream {
  public:
    // head: the body's start; [from, to): the run of the body; lead: the
    // byte put before the run, if any. The base stream must outlive this
    // one; its position is not kept.
    SplicedStream(Stream &base,
                  uint64_t head,
                  uint64_t from,
                  uint64_t to,
                  std::optional<uint8_t> lead = std::nullopt);

    bool Read(void *buffer, uint32_t size, uint32_t &count) override;
    bool Seek(uint64_t position) override;
    uint64_t Tell() const override { return position_; }
    std::optional<uint64_t> Length() const override { return End(); }

    // The document's offset of a position of this stream (the lead byte's
    // is that of the run's first byte).
    uint64_t DocumentOffset(uint64_t position) const
    {
        if (position < head_) {
            return position;
        }
        return from_ + (position - head_ - std::min<uint64_t>(position - head_, leadBytes_));
    }

  private:
    uint64_t End() const { return head_ + leadBytes_ + (to_ - from_); }

    Stream &base_;
    uint64_t head_;
    uint64_t from_;
    uint64_t to_;
    uint8_t lead_;
    uint64_t leadBytes_; // 0 or 1
    uint64_t position_ = 0;
};

} // namespace pfs::host

#endif
