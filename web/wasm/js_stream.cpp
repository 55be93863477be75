#include "js_stream.h"

#include <algorithm>
#include <emscripten.h>

// Module.pfsRead(offset, pointer, size) copies up to size bytes of the
// document from offset into the module's memory and answers the count, or
// -1 when the bytes cannot be read.
EM_JS(int, pfs_js_read, (double offset, uint8_t *into, uint32_t size), {
    return Module.pfsRead(offset, into, size);
});

namespace pfs::web {

bool JsStream::Read(void *buffer, uint32_t size, uint32_t &count)
{
    count = 0;
    if (position_ >= size_) {
        return true;
    }
    uint32_t wanted = uint32_t(std::min<uint64_t>(size, size_ - position_));
    int got = pfs_js_read(double(position_), static_cast<uint8_t *>(buffer), wanted);
    if (got < 0 || uint32_t(got) > wanted) {
        return false;
    }
    count = uint32_t(got);
    position_ += count;
    return true;
}

bool JsStream::Seek(uint64_t position)
{
    position_ = position;
    return true;
}

} // namespace pfs::web
