#include "fuzz_host.h"

#include <algorithm>
#include <cstring>

namespace pfs::fuzz {

namespace {

constexpr uint16_t kGoOnAnswers[4] = {0, 2, 0xFFFF, 0x0100};

FuzzStream *Self(HostStream *s)
{
    return reinterpret_cast<FuzzStream *>(s);
}

int32_t Read(HostStream *s, void *buffer, uint32_t size, uint32_t *count)
{
    FuzzStream *m = Self(s);
    uint64_t left = m->position < m->data.size() ? m->data.size() - m->position : 0;
    uint32_t n = uint32_t(std::min<uint64_t>(left, size));
    if (m->maxDelivery != 0) {
        n = std::min(n, m->maxDelivery);
    }
    if (n != 0) {
        std::memcpy(buffer, m->data.data() + m->position, n);
    }
    m->position += n;
    *count = n;
    return 0;
}

int32_t Seek(HostStream *s, int16_t origin, int32_t offset)
{
    if (origin != 0 || offset < 0) {
        return -1;
    }
    Self(s)->position = uint64_t(offset);
    return 0;
}

int32_t Tell(HostStream *s, uint32_t *position)
{
    *position = uint32_t(Self(s)->position);
    return 0;
}

int32_t Query(HostStream *, int32_t, int32_t)
{
    return 0;
}

int32_t Seek64(HostStream *s, int16_t origin, int64_t offset)
{
    if (origin != 0 || offset < 0) {
        return -1;
    }
    Self(s)->position = uint64_t(offset);
    return 0;
}

int32_t Tell64(HostStream *s, uint64_t *position)
{
    *position = Self(s)->position;
    return 0;
}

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
    uint8_t delivery = h.maxDelivery == 0 ? 0 : uint8_t(std::min(15u, h.maxDelivery / 7 - 1));
    uint8_t units = h.bufferUnits ? uint8_t(std::min(14u, *h.bufferUnits)) : 15;
    out[0] = uint8_t(format | (h.offer64 ? 0 : 0x08) | (h.maxDelivery != 0 ? 0x10 : 0) |
                     (answer << 5) | (h.noHeaderFooter ? 0x80 : 0));
    out[1] = uint8_t(units | (delivery << 4));
    out[2] = uint8_t(h.stopMask & 0xFF);
    out[3] = uint8_t(h.stopMask >> 8);
}

FuzzStream::FuzzStream(std::span<const uint8_t> bytes, bool offer64, uint32_t delivery)
    : data(bytes), maxDelivery(delivery)
{
    std::memset(&base, 0, sizeof base);
    base.read = &Read;
    base.seek = &Seek;
    base.tell = &Tell;
    base.query = &Query;
    base.seek64 = offer64 ? &Seek64 : nullptr;
    base.tell64 = offer64 ? &Tell64 : nullptr;
}

} // namespace pfs::fuzz
