// The floor: the least that any filter must do to deliver a document to its
// host one character at a time. It reads the bytes through a buffer of the
// filter's size, refilled through the host's stream, and makes one indirect
// call per byte with the arguments of the character callback. Built as its
// own loaded object so that the compiler cannot see through the call, just
// as it cannot see through the filter module's calls.
#include "pfsfilter.h"

#include <cstdint>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) uint64_t PfsFloorRead(
    HostStream *stream, uint32_t bufSize, VwCharRtn callee, uintptr_t user1, uintptr_t user2)
{
    auto *buffer = static_cast<uint8_t *>(std::malloc(bufSize));
    if (buffer == nullptr) {
        return 0;
    }
    uint64_t total = 0;
    for (;;) {
        uint32_t count = 0;
        if (stream->read(stream, buffer, bufSize, &count) != 0 || count == 0) {
            break;
        }
        if (count > bufSize) {
            count = bufSize;
        }
        for (uint32_t i = 0; i < count; ++i) {
            callee(buffer[i], user1, user2);
        }
        total += count;
    }
    std::free(buffer);
    return total;
}
