// The fuzz harness's host: the few control bytes at the start of every input that
// say how the host behaves (format id, buffer size, stream quirks, the break
// callback's answers). The rest of the input is the document.
#ifndef PFS_FUZZ_FUZZ_HOST_H
#define PFS_FUZZ_FUZZ_HOST_H

#include "family/format_family.h"
#include "pfsfilter.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pfs::fuzz {

// Bytes in front of the document in every fuzz input.
inline constexpr size_t kControlBytes = 4;

// The eight format ids a host may pass: the seven of the family and one
// outside it, which names "PFS: First Choice 3.0".
inline constexpr int16_t kFormatIds[8] = {
    VW_FORMAT_PFS_WRITE_A,         VW_FORMAT_PFS_WRITE_B,
    VW_FORMAT_PROFESSIONAL_WRITE1, VW_FORMAT_PROFESSIONAL_WRITE2,
    VW_FORMAT_IBM_WRITING_ASSIST,  VW_FORMAT_FIRST_CHOICE_2,
    VW_FORMAT_FIRST_CHOICE_3,      0};

// The name VwStreamOpen gives a format id: the id's own, and "PFS: First
// Choice 3.0" for any id outside 1012 to 1017.
std::string_view FormatName(int16_t formatId);

// How the host behaves, decoded from the control bytes:
//   byte 0, bits 0-2: the format id (kFormatIds); bit 3: the stream offers no
//           64-bit routines; bit 4: the stream delivers short blocks; bits
//           5-6: what the break callback answers when it does not ask to stop
//           (0, 2, 0xFFFF, 0x0100); bit 7: the renderer targets leave the
//           header and footer out.
//   byte 1, bits 0-3: option 112: 15 makes the option routine fail, any other
//           value is the buffer size in KiB units (0 asks for the default);
//           bits 4-7: the short block size, (value + 1) * 7 bytes.
//   bytes 2-3: a 16-bit mask; the k-th paragraph end asks to stop when bit
//           k % 16 is set.
struct HostControls {
    int16_t formatId = VW_FORMAT_PFS_WRITE_B;
    bool offer64 = true;
    uint32_t maxDelivery = 0; // 0: deliver all that is asked for
    std::optional<uint32_t> bufferUnits;
    uint16_t goOnAnswer = 0;
    uint16_t stopMask = 0;
    bool noHeaderFooter = false;

    // The answer of the break callback to the k-th paragraph end (counted from 0).
    uint16_t BreakAnswer(uint32_t k) const
    {
        return (stopMask >> (k % 16)) & 1u ? VW_BREAK_STOP : goOnAnswer;
    }
};

struct FuzzInput {
    HostControls controls;
    std::span<const uint8_t> document;
};

// Splits a fuzz input into controls and document; an input shorter than the
// control bytes is all controls (missing bytes count as 0) and an empty document.
FuzzInput ParseInput(const uint8_t *data, size_t size);

// The inverse, for seed generators: the control bytes that give these controls.
void EncodeControls(const HostControls &controls, uint8_t out[kControlBytes]);

} // namespace pfs::fuzz

#endif
