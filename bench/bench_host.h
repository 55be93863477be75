// The benchmarks' host: the test host's in-memory stream and option routine
// (testhost/), and the module loaded as any host loads it.
#ifndef PFS_BENCH_BENCH_HOST_H
#define PFS_BENCH_BENCH_HOST_H

#include "memory_stream.h"
#include "pfsfilter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pfs::bench {

// A stream over a benchmark document's bytes, which it does not copy.
struct DocumentStream : test::MemoryStream {
    explicit DocumentStream(const std::vector<uint8_t> &bytes) : MemoryStream(View{bytes}) {}
};

// The filter module's entry points, resolved through VwGetRtns.
struct Module {
    void *handle = nullptr;
    VwRoutine table[VW_RTN_TABLE_SIZE] = {};
    bool Load(const std::string &path, std::string *error);
    template <typename Fn> Fn Get(int slot) const { return reinterpret_cast<Fn>(table[slot]); }
};

// The module the benchmarks measure: $PFSFILTER_MODULE, else the one beside
// the benchmark; loaded once, and the program ends when it cannot be.
const Module &TheModule();

// The floor object's one routine.
using FloorReadFn = uint64_t (*)(HostStream *, uint32_t, VwCharRtn, uintptr_t, uintptr_t);
FloorReadFn LoadFloor(const std::string &path, std::string *error);

// Where the built module and floor object lie (beside the benchmark).
std::string BesideExecutable(const std::string &name);

} // namespace pfs::bench

#endif
