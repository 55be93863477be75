#include "js_output.h"

#include <emscripten.h>

// Module.pfsWrite(pointer, size) takes a copy of the bytes; it answers 0,
// or -1 when they could not be kept.
EM_JS(int, pfs_js_write, (const char *from, uint32_t size), {
    return Module.pfsWrite(from, size);
});

namespace pfs::web {

JsOutputBuffer::JsOutputBuffer()
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

JsOutputBuffer::~JsOutputBuffer()
{
    Hand();
}

bool JsOutputBuffer::Hand()
{
    auto size = uint32_t(pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (size == 0) {
        return true;
    }
    written_ += size;
    return pfs_js_write(buffer_.data(), size) == 0;
}

JsOutputBuffer::int_type JsOutputBuffer::overflow(int_type ch)
{
    if (!Hand()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int JsOutputBuffer::sync()
{
    return Hand() ? 0 : -1;
}

} // namespace pfs::web
