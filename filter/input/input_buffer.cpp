#include "input/input_buffer.h"

#include <cstdlib>
#include <cstring>

namespace {

// The buffer size that option 112 asks for, in bytes. A failing option gives
// the default; so does 0, which would give a buffer that never holds a byte;
// a value above the cap is taken as the cap, so that a host's typing error
// cannot ask for gigabytes.
uint32_t BufferSizeFromOption()
{
    uint8_t value[16] = {};
    uint32_t size = sizeof value;
    uint32_t units = VW_INPUT_BUFFER_DEFAULT_UNITS;
    if (UTGetGlobalOption(VW_OPTION_INPUT_BUFFER_UNITS, value, &size) == 0) {
        uint32_t asked;
        std::memcpy(&asked, value, sizeof asked);
        if (asked != 0) {
            units = asked < VW_INPUT_BUFFER_MAX_UNITS ? asked : VW_INPUT_BUFFER_MAX_UNITS;
        }
    }
    return units * 1024u;
}

bool Uses64BitRoutines(HostStream *s)
{
    return s->query(s, VW_STREAM_QUERY_64BIT, 0) == 0 && s->seek64 != nullptr &&
           s->tell64 != nullptr;
}

// Brings the host's stream to bufStart, seeking only when the host stands
// elsewhere. False when the host's seek failed.
bool PositionHost(InputBuffer *in)
{
    HostStream *s = in->stream;
    if (Uses64BitRoutines(s)) {
        uint64_t at = 0;
        (void)s->tell64(s, &at);
        if (at != in->bufStart) {
            return s->seek64(s, 0, int64_t(in->bufStart)) == 0;
        }
        return true;
    }
    uint32_t at = 0;
    (void)s->tell(s, &at);
    uint32_t want = uint32_t(in->bufStart);
    if (at != want) {
        return s->seek(s, 0, int32_t(want)) == 0;
    }
    return true;
}

} // namespace

InputBuffer *InputCreate(HostStream *stream)
{
    uint32_t size = BufferSizeFromOption();
    auto *in = static_cast<InputBuffer *>(std::malloc(sizeof(InputBuffer)));
    if (in == nullptr) {
        return nullptr;
    }
    std::memset(in, 0, sizeof *in);
    in->self = in;
    in->bufBase = static_cast<uint8_t *>(std::malloc(size));
    if (in->bufBase == nullptr) {
        std::free(in);
        return nullptr;
    }
    in->bufSize = size;
    in->nextByte = in->bufBase;
    in->stream = stream;
    return in;
}

HostStream *InputRelease(InputBuffer *in)
{
    HostStream *stream = in->stream;
    std::free(in->bufBase);
    std::free(in->self);
    return stream;
}

uint16_t InputRefill(InputBuffer *in)
{
    in->bufStart += in->bytesInBuf;
    in->bytesInBuf = 0;
    if (PositionHost(in)) {
        uint32_t count = 0;
        if (in->stream->read(in->stream, in->bufBase, in->bufSize, &count) == 0) {
            // A host that claims more than it was asked for delivered at most
            // the buffer: never let the count reach past it.
            in->bytesInBuf = count < in->bufSize ? count : in->bufSize;
        }
    }
    in->nextByte = in->bufBase + 1;
    if (in->bytesInBuf == 0) {
        in->bytesLeft = 0;
        return kEndOfData;
    }
    in->bytesLeft = int32_t(in->bytesInBuf - 1);
    return in->bufBase[0];
}

int16_t InputSeek(InputBuffer *in, uint32_t offset)
{
    if (in->bufStart <= offset && offset < in->bufStart + in->bytesInBuf) {
        uint32_t inside = uint32_t(offset - in->bufStart);
        in->bytesLeft = int32_t(in->bytesInBuf - inside);
        in->nextByte = in->bufBase + inside;
        return 0;
    }
    in->bytesInBuf = 0;
    in->bytesLeft = 0;
    in->bufStart = offset;
    in->nextByte = in->bufBase;
    // The host's 32-bit seek takes a signed offset: a position at or past
    // 2 GiB cannot be passed to it. The next refill reaches it through the
    // 64-bit routines where the host offers them.
    if (offset > uint32_t(INT32_MAX)) {
        return -1;
    }
    HostStream *s = in->stream;
    return s->seek(s, 0, int32_t(offset)) == 0 ? 0 : -1;
}
