// A document that lives on the JavaScript side (a File in the browser, a
// file descriptor under Node), read in pieces as the filter asks for them:
// the whole document is never copied into the module's memory.
#ifndef PFS_WEB_JS_STREAM_H
#define PFS_WEB_JS_STREAM_H

#include "host/stream.h"

#include <cstdint>
#include <optional>

namespace pfs::web {

class JsStream : public host::Stream {
  public:
    explicit JsStream(uint64_t size) : size_(size) {}
    bool Read(void *buffer, uint32_t size, uint32_t &count) override;
    bool Seek(uint64_t position) override;
    uint64_t Tell() const override { return position_; }
    std::optional<uint64_t> Length() const override { return size_; }

  private:
    uint64_t size_;
    uint64_t position_ = 0;
};

} // namespace pfs::web

#endif
