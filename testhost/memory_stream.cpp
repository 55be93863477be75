/*
 * Fills a host stream's function table with plain functions that work on bytes in memory. Each
 * call comes in with the table's address, which Self turns back into the stream; the function
 * counts the call, then applies the switches and the shared position. The 32-bit and 64-bit seeks
 * set that same position, so they can be mixed.
 */
#include "memory_stream.h"

#include <algorithm>
#include <cstring>

namespace pfs::test {

namespace {

MemoryStream *Self(HostStream *s)
{
    return reinterpret_cast<MemoryStream *>(s);
}

int32_t Read(HostStream *s, void *buffer, uint32_t size, uint32_t *count)
{
    MemoryStream *m = Self(s);
    ++m->reads;
    if (m->failReads) {
        return -1;
    }
    // A seek may leave the position past the end; the comparison keeps the unsigned subtraction
    // from wrapping, and the read then delivers 0 bytes.
    uint64_t left = m->position < m->data.size() ? m->data.size() - m->position : 0;
    uint32_t n = uint32_t(std::min<uint64_t>(left, size));
    if (m->maxDelivery != 0) {
        n = std::min(n, m->maxDelivery);
    }
    if (n != 0) {
        std::memcpy(buffer, m->data.data() + m->position, n);
    }
    m->position += n;
    // The log and the position keep the true count. overReport inflates only the number reported,
    // and not at the end of the data, where 0 is reported.
    m->deliveries.push_back(n);
    *count = n == 0 ? 0 : n + m->overReport;
    return 0;
}

int32_t Seek(HostStream *s, int16_t origin, int32_t offset)
{
    MemoryStream *m = Self(s);
    ++m->seeks;
    if (m->failSeeks || origin != 0 || offset < 0) {
        return -1;
    }
    m->position = uint64_t(offset);
    return 0;
}

int32_t Tell(HostStream *s, uint32_t *position)
{
    MemoryStream *m = Self(s);
    ++m->tells;
    *position = uint32_t(m->position);
    return 0;
}

int32_t Query(HostStream *s, int32_t, int32_t)
{
    MemoryStream *m = Self(s);
    ++m->queries;
    return m->queryAnswer;
}

int32_t Seek64(HostStream *s, int16_t origin, int64_t offset)
{
    MemoryStream *m = Self(s);
    ++m->seeks64;
    if (m->failSeeks || origin != 0 || offset < 0) {
        return -1;
    }
    m->position = uint64_t(offset);
    return 0;
}

int32_t Tell64(HostStream *s, uint64_t *position)
{
    MemoryStream *m = Self(s);
    ++m->tells64;
    *position = m->position;
    return 0;
}

} // namespace

MemoryStream::MemoryStream(std::vector<uint8_t> bytes, bool offer64) : MemoryStream(View{}, offer64)
{
    // data has to view own after the move, not the argument, which ends with the constructor call.
    own = std::move(bytes);
    data = own;
}

MemoryStream::MemoryStream(View view, bool offer64, uint32_t delivery)
    : data(view.bytes), maxDelivery(delivery)
{
    std::memset(&base, 0, sizeof base);
    base.read = &Read;
    base.seek = &Seek;
    base.tell = &Tell;
    base.query = &Query;
    Offer64(offer64);
}

void MemoryStream::Offer64(bool yes)
{
    base.seek64 = yes ? &Seek64 : nullptr;
    base.tell64 = yes ? &Tell64 : nullptr;
}

void MemoryStream::ResetCounts()
{
    reads = seeks = seeks64 = tells = tells64 = queries = 0;
    deliveries.clear();
}

} // namespace pfs::test
