// The buffered input over the host's stream: what the host knows as the file
// handle. Every reader of the filter reads the document through it, a byte at
// a time from a block that is refilled from the host when it runs dry.
#ifndef PFSFILTER_INPUT_INPUT_BUFFER_H
#define PFSFILTER_INPUT_INPUT_BUFFER_H

#include "pfsfilter.h"

#include <cstdint>

inline constexpr uint16_t kEndOfData = VW_END_OF_DATA;

struct InputBuffer {
    int32_t bytesLeft;   // bytes of the buffer not yet read
    uint32_t bytesInBuf; // bytes that the last fill put into the buffer
    uint64_t bufStart;   // file offset of the first byte of the buffer
    const uint8_t *nextByte;
    HostStream *stream;
    InputBuffer *self;
    uint8_t *bufBase;
    uint32_t bufSize;
};

// Creates the input over the host's stream, its buffer sized by option 112.
// Returns null when memory cannot be had; nothing is left allocated then.
[[nodiscard]] InputBuffer *InputCreate(HostStream *stream);

// Frees the input and returns the stream it was created over.
HostStream *InputRelease(InputBuffer *input);

// Refills the buffer from the host and returns its first byte, or kEndOfData.
uint16_t InputRefill(InputBuffer *input);

// The next byte, 0 to 255, or kEndOfData at the end of the data. The hot path
// of every reader: a decrement, a test and a load.
inline uint16_t InputGetByte(InputBuffer *input)
{
    if (--input->bytesLeft >= 0) {
        return *input->nextByte++;
    }
    return InputRefill(input);
}

// A 16-bit little-endian number of the next two bytes; a missing byte counts
// as 0xFFFF in the sum.
inline uint16_t InputGetWord(InputBuffer *input)
{
    uint32_t low = InputGetByte(input);
    uint32_t high = InputGetByte(input);
    return uint16_t(high * 256u + low);
}

// Steps back over the byte that the last InputGetByte returned; allowed only
// right after a byte (not kEndOfData) was read.
inline void InputUngetByte(InputBuffer *input)
{
    input->bytesLeft += 1;
    input->nextByte -= 1;
}

// The position of the next byte to be read, its low 32 bits.
inline uint32_t InputTell(const InputBuffer *input)
{
    return uint32_t(input->bufStart + input->bytesInBuf - uint64_t(int64_t(input->bytesLeft)));
}

// Positions the input at an absolute offset. Returns 0, or -1 when the
// host's seek failed; the position is taken to be the offset all the same.
int16_t InputSeek(InputBuffer *input, uint32_t offset);

#endif
