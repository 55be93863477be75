// An in-memory host stream for the tests, the fuzz targets and the
// benchmarks: it counts every host call and can be told to misbehave
// (withhold the 64-bit routines, answer the query with non-zero, fail reads
// or seeks, deliver fewer bytes than asked, or claim more than it was asked
// for). It holds its own copy of the document, or reads bytes that the
// caller keeps (View), so that a large document is not copied.
#ifndef PFS_TESTHOST_MEMORY_STREAM_H
#define PFS_TESTHOST_MEMORY_STREAM_H

#include "pfsfilter.h"

#include <cstdint>
#include <span>
#include <vector>

namespace pfs::test {

struct MemoryStream {
    HostStream base; // first member: the filter passes it back to the routines

    // Bytes the caller keeps, for the second constructor.
    struct View {
        std::span<const uint8_t> bytes;
    };

    std::vector<uint8_t> own;      // the copy, when the stream holds one
    std::span<const uint8_t> data; // the document: own, or the caller's bytes
    uint64_t position = 0;

    // Behaviour switches.
    int32_t queryAnswer = 0;
    bool failReads = false;
    bool failSeeks = false;
    uint32_t maxDelivery = 0; // 0: deliver all that is asked for
    uint32_t overReport = 0;  // added to the count a read reports

    // Host calls seen.
    int reads = 0;
    int seeks = 0;
    int seeks64 = 0;
    int tells = 0;
    int tells64 = 0;
    int queries = 0;
    std::vector<uint32_t> deliveries; // bytes delivered by each read

    explicit MemoryStream(std::vector<uint8_t> bytes = {}, bool offer64 = true);
    // Over bytes that must outlive the stream.
    explicit MemoryStream(View view, bool offer64 = true, uint32_t maxDelivery = 0);
    MemoryStream(const MemoryStream &) = delete;
    MemoryStream &operator=(const MemoryStream &) = delete;

    HostStream *Host() { return &base; }
    void Offer64(bool yes);
    int HostCalls() const { return reads + seeks + seeks64 + tells + tells64 + queries; }
    void ResetCounts();
};

} // namespace pfs::test

#endif
