/*
 * Decodes the control bytes in front of a fuzz input into a host's behaviour, and encodes such a
 * behaviour back into bytes. Both directions use the tables kFormatIds and kGoOnAnswers, whose
 * indices are what the bytes store, so reordering either table changes the meaning of inputs
 * already saved.
 */
#include "fuzz_host.h"

#include <algorithm>
#include <cstring>

namespace pfs::fuzz {

namespace {

constexpr uint16_t kGoOnAnswers[4] = {0, 2, 0xFFFF, 0x0100};

} // namespace

std::string_view FormatName(int16_t id)
{
    return family::FormatOrFallback(id).name;
}

FuzzInput ParseInput(const uint8_t *data, size_t size)
{
    uint8_t c[kControlBytes] = {};
    std::memcpy(c, data, std::min(size, kControlBytes));

    FuzzInput in;
    HostControls &h = in.controls;
    h.formatId = kFormatIds[c[0] & 7];
    h.offer64 = (c[0] & 0x08) == 0;
    h.maxDelivery = (c[0] & 0x10) != 0 ? uint32_t((c[1] >> 4) + 1) * 7 : 0;
    h.goOnAnswer = kGoOnAnswers[(c[0] >> 5) & 3];
    h.noHeaderFooter = (c[0] & 0x80) != 0;
    uint32_t units = c[1] & 0x0F;
    if (units != 15) {
        h.bufferUnits = units;
    }
    h.stopMask = uint16_t(c[2] | (c[3] << 8));
    if (size > kControlBytes) {
        // The document is a view into data, so the caller's buffer must outlive the result.
        in.document = std::span<const uint8_t>(data + kControlBytes, size - kControlBytes);
    }
    return in;
}

void EncodeControls(const HostControls &h, uint8_t out[kControlBytes])
{
    uint8_t format = 0;
    for (uint8_t i = 0; i < 8; ++i) {
        if (kFormatIds[i] == h.formatId) {
            format = i;
        }
    }
    uint8_t answer = 0;
    for (uint8_t i = 0; i < 4; ++i) {
        if (kGoOnAnswers[i] == h.goOnAnswer) {
            answer = i;
        }
    }
    // Undoes (value + 1) * 7: 14 gives 14 / 7 - 1 = 1. The field holds at most 15, so sizes above
    // 112 come back as 112.
    uint8_t delivery = h.maxDelivery == 0 ? 0 : uint8_t(std::min(15u, h.maxDelivery / 7 - 1));
    // Capped at 14 because 15 stands for a failing option routine.
    uint8_t units = h.bufferUnits ? uint8_t(std::min(14u, *h.bufferUnits)) : 15;
    out[0] = uint8_t(format | (h.offer64 ? 0 : 0x08) | (h.maxDelivery != 0 ? 0x10 : 0) |
                     (answer << 5) | (h.noHeaderFooter ? 0x80 : 0));
    out[1] = uint8_t(units | (delivery << 4));
    out[2] = uint8_t(h.stopMask & 0xFF);
    out[3] = uint8_t(h.stopMask >> 8);
}

} // namespace pfs::fuzz
