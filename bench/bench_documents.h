// The documents every benchmark reads: one realistic document per format,
// generated once per process at the size PFS_BENCH_SIZE_MIB gives (64 by
// default; the CI smoke run uses a small one).
#ifndef PFS_BENCH_BENCH_DOCUMENTS_H
#define PFS_BENCH_BENCH_DOCUMENTS_H

#include <cstdint>
#include <string>
#include <vector>

namespace pfs::bench {

inline constexpr int kBenchVariants = 7;

struct BenchDocument {
    std::string name; // "write-a", ...
    int formatId = 0;
    std::vector<uint8_t> bytes;
};

const BenchDocument &Document(int index);
uint64_t BenchDocumentBytes();

// Code page 437 as UTF-8, for the text floor's callee.
struct Utf8 {
    char bytes[4];
    uint8_t length;
};
const Utf8 &Cp437Utf8(uint8_t ch);

} // namespace pfs::bench

#endif
