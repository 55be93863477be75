// Throughput of the filter module against the floor of this machine, on the
// same bytes in the same process: MB/s of input and ns per character
// delivered, with the default input buffer and with a 64 KiB one.
#include "bench_documents.h"
#include "bench_host.h"
#include "global_option.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pfs::bench {
namespace {

// Reached by the callbacks through user1. The read loop runs until ended is set.
struct Counter {
    uint64_t chars = 0;
    bool ended = false;
};

void CountChar(uint16_t ch, uintptr_t user1, uintptr_t)
{
    auto *c = reinterpret_cast<Counter *>(user1);
    c->chars += 1;
    // Makes the character count as used, so that its delivery is not optimised away.
    benchmark::DoNotOptimize(ch);
}

// Returns 0 for every kind of break, unlike the callback in resume_bench.cpp, which asks the read
// to stop at a paragraph.
uint16_t OnBreak(int16_t kind, int16_t, uintptr_t user1, uintptr_t)
{
    if (kind == VW_BREAK_DOCUMENT) {
        reinterpret_cast<Counter *>(user1)->ended = true;
    }
    return 0;
}

// An error has to count as the end: the loop in ReadThroughFilter does not look at what read
// returns and would otherwise go on for ever.
void OnDataError(int32_t, uintptr_t user1, uintptr_t)
{
    reinterpret_cast<Counter *>(user1)->ended = true;
}

// The text floor's callee: code page 437 to UTF-8 into a buffered output.
struct TextOut {
    char buffer[64 * 1024];
    size_t used = 0;
    // The table itself, so that the callee is a load and a copy.
    const pfs::bench::Utf8 *table = &pfs::bench::Cp437Utf8(0);
    FILE *sink = nullptr;
    uint64_t chars = 0;
};

void TextChar(uint16_t ch, uintptr_t user1, uintptr_t)
{
    auto *out = reinterpret_cast<TextOut *>(user1);
    const Utf8 &u = out->table[uint8_t(ch)];
    // Room is asked for four bytes whatever the character's length, because the copy below is
    // always four. At used = 65532 they just fit; at 65533 the buffer is written out first.
    if (out->used + 4 > sizeof out->buffer) {
        std::fwrite(out->buffer, 1, out->used, out->sink);
        out->used = 0;
    }
    std::memcpy(out->buffer + out->used, u.bytes, 4);
    // Advances by the real length, so the next character overwrites the surplus bytes of the copy.
    out->used += u.length;
    out->chars += 1;
}

FloorReadFn TheFloor()
{
    static FloorReadFn floor = [] {
        std::string error;
        FloorReadFn f = LoadFloor(BesideExecutable("libpfsfloor.so"), &error);
        if (f == nullptr) {
            std::fprintf(stderr, "pfs_bench: %s\n", error.c_str());
            std::exit(1);
        }
        return f;
    }();
    return floor;
}

// Reads the whole document once through the module; returns the characters.
uint64_t ReadThroughFilter(const BenchDocument &doc)
{
    const Module &m = TheModule();
    DocumentStream stream(doc.bytes);
    Counter counter;
    FilterProc *proc = m.Get<FilterProc *(*)()>(VW_RTN_ALLOC_PROC)();
    InputBuffer *handle = nullptr;
    m.Get<void (*)(HostStream *, InputBuffer **, FilterProc *)>(VW_RTN_LOCAL_UP)(&stream.base,
                                                                                 &handle, proc);
    // The callbacks and the user value are registered before the open, so they are in place for
    // whatever it or the first read delivers.
    auto setRtn = m.Get<void (*)(int16_t, VwRoutine, FilterProc *)>(VW_RTN_SET_SO_RTN);
    setRtn(VW_CB_CHAR, reinterpret_cast<VwRoutine>(&CountChar), proc);
    setRtn(VW_CB_BREAK, reinterpret_cast<VwRoutine>(&OnBreak), proc);
    setRtn(VW_CB_DATA_ERROR, reinterpret_cast<VwRoutine>(&OnDataError), proc);
    m.Get<void (*)(uintptr_t, uintptr_t, FilterProc *)>(VW_RTN_SET_USER)(
        reinterpret_cast<uintptr_t>(&counter), 0, proc);
    auto open = m.Get<int16_t (*)(InputBuffer *, int16_t, void *, FileInfo *, FilterProc *)>(
        VW_RTN_STREAM_OPEN);
    // A refused open skips the reading but not the release below, and the function then returns
    // the count as it stands.
    if (open(handle, int16_t(doc.formatId), nullptr, nullptr, proc) == 0) {
        auto read = m.Get<int16_t (*)(InputBuffer *, FilterProc *)>(VW_RTN_STREAM_READ);
        while (!counter.ended) {
            read(handle, proc);
        }
    }
    HostStream *back = nullptr;
    // The input buffer is given up before the proc is freed, and while the stream it was made over
    // is still alive.
    m.Get<void (*)(InputBuffer *, HostStream **)>(VW_RTN_LOCAL_DOWN)(handle, &back);
    m.Get<void (*)(FilterProc *)>(VW_RTN_FREE_PROC)(proc);
    return counter.chars;
}

void Report(benchmark::State &state, const BenchDocument &doc, uint64_t chars)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.bytes.size()));
    state.counters["chars"] = double(chars);
    state.counters["ns_per_char"] =
        benchmark::Counter(double(chars) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Filter(benchmark::State &state)
{
    // Fetched ahead of the timed loop, so generating the document is not measured.
    const BenchDocument &doc = Document(int(state.range(0)));
    test::SetInputBufferUnits(uint32_t(state.range(1)));
    uint64_t chars = 0;
    for (auto _ : state) {
        chars = ReadThroughFilter(doc);
    }
    Report(state, doc, chars);
    state.SetLabel(doc.name);
}

void BM_Floor(benchmark::State &state)
{
    const BenchDocument &doc = Document(int(state.range(0)));
    // The floor takes its buffer size in bytes: 64 units become 65536.
    uint32_t bufSize = uint32_t(state.range(1)) * 1024u;
    Counter counter;
    for (auto _ : state) {
        DocumentStream stream(doc.bytes);
        // Reset for each pass, so that the count reported is one document's and not the sum of the
        // iterations.
        counter.chars = 0;
        TheFloor()(&stream.base, bufSize, &CountChar, reinterpret_cast<uintptr_t>(&counter), 0);
    }
    Report(state, doc, counter.chars);
    state.SetLabel(doc.name);
}

void BM_TextFloor(benchmark::State &state)
{
    const BenchDocument &doc = Document(int(state.range(0)));
    uint32_t bufSize = uint32_t(state.range(1)) * 1024u;
    // Static, which keeps the 64 KiB buffer off the stack and looks the table up once.
    static TextOut out;
    out.sink = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        DocumentStream stream(doc.bytes);
        out.chars = 0;
        TheFloor()(&stream.base, bufSize, &TextChar, reinterpret_cast<uintptr_t>(&out), 0);
        // Writes the tail inside the timed loop, so each iteration pays for all of its own output
        // and the next starts with an empty buffer.
        std::fwrite(out.buffer, 1, out.used, out.sink);
        out.used = 0;
    }
    std::fclose(out.sink);
    Report(state, doc, out.chars);
    state.SetLabel(doc.name);
}

// Each pair is a document index and a buffer size, read back as range(0) and range(1); seven
// documents at two sizes make 14 runs of each benchmark.
void Variants(benchmark::internal::Benchmark *b)
{
    for (int v = 0; v < kBenchVariants; ++v) {
        b->Args({v, VW_INPUT_BUFFER_DEFAULT_UNITS});
        b->Args({v, 64});
    }
}

BENCHMARK(BM_Floor)->Apply(Variants)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter)->Apply(Variants)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFloor)->Apply(Variants)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pfs::bench

BENCHMARK_MAIN();
