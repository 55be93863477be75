// Random access: resuming from a bookmark (state block and position) at
// paragraph 10, 10 000 and 1 000 000 of a large document, against opening
// the document and reading its first paragraph. A bookmark must cost O(1),
// not a read of everything before it.
#include "bench_documents.h"
#include "bench_host.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace pfs::bench {
namespace {

// paragraphEnded is cleared before each paragraph is read, while documentEnded stays set once it
// is.
struct Progress {
    bool paragraphEnded = false;
    bool documentEnded = false;
    uint64_t paragraphs = 0;
};

// Any break but the document's counts as a paragraph end. VW_BREAK_STOP asks the read to return
// there, so that Save can take its bookmark at the boundary.
uint16_t OnBreak(int16_t kind, int16_t, uintptr_t user1, uintptr_t)
{
    auto *p = reinterpret_cast<Progress *>(user1);
    if (kind == VW_BREAK_DOCUMENT) {
        p->documentEnded = true;
        return 0;
    }
    p->paragraphEnded = true;
    p->paragraphs += 1;
    return VW_BREAK_STOP;
}

// Treated as the end of the document, which keeps ReadParagraph from looping on damaged data.
void OnDataError(int32_t, uintptr_t user1, uintptr_t)
{
    reinterpret_cast<Progress *>(user1)->documentEnded = true;
}

void OnChar(uint16_t ch, uintptr_t, uintptr_t)
{
    benchmark::DoNotOptimize(ch);
}

// The two halves belong together: the filter's state and the input position are taken at the same
// stop and restored as a pair.
struct Bookmark {
    std::array<uint8_t, VW_SAVE_BLOCK_SIZE> block{};
    uint32_t position = 0;
};

// One instance over the document, opened, its callbacks registered.
class Instance {
  public:
    // The module is given the addresses of stream_ and progress, so an Instance must stay where it
    // was built and must not be copied.
    explicit Instance(const BenchDocument &doc) : stream_(doc.bytes), m_(TheModule())
    {
        proc_ = m_.Get<FilterProc *(*)()>(VW_RTN_ALLOC_PROC)();
        m_.Get<void (*)(HostStream *, InputBuffer **, FilterProc *)>(VW_RTN_LOCAL_UP)(
            &stream_.base, &handle_, proc_);
        auto set = m_.Get<void (*)(int16_t, VwRoutine, FilterProc *)>(VW_RTN_SET_SO_RTN);
        set(VW_CB_CHAR, reinterpret_cast<VwRoutine>(&OnChar), proc_);
        set(VW_CB_BREAK, reinterpret_cast<VwRoutine>(&OnBreak), proc_);
        set(VW_CB_DATA_ERROR, reinterpret_cast<VwRoutine>(&OnDataError), proc_);
        m_.Get<void (*)(uintptr_t, uintptr_t, FilterProc *)>(VW_RTN_SET_USER)(
            reinterpret_cast<uintptr_t>(&progress), 0, proc_);
        m_.Get<int16_t (*)(InputBuffer *, int16_t, void *, FileInfo *, FilterProc *)>(
            VW_RTN_STREAM_OPEN)(handle_, int16_t(doc.formatId), nullptr, nullptr, proc_);
    }
    ~Instance()
    {
        HostStream *back = nullptr;
        // Members are destroyed after this body, so stream_ is still there while the module lets
        // go of it.
        m_.Get<void (*)(InputBuffer *, HostStream **)>(VW_RTN_LOCAL_DOWN)(handle_, &back);
        m_.Get<void (*)(FilterProc *)>(VW_RTN_FREE_PROC)(proc_);
    }
    // Reads up to the next paragraph end (or the end of the document).
    void ReadParagraph()
    {
        auto read = m_.Get<int16_t (*)(InputBuffer *, FilterProc *)>(VW_RTN_STREAM_READ);
        // documentEnded is left alone, so a call made after the end returns without reading.
        progress.paragraphEnded = false;
        // One read need not reach the end of the paragraph, hence the loop.
        while (!progress.paragraphEnded && !progress.documentEnded) {
            read(handle_, proc_);
        }
    }
    Bookmark Save()
    {
        Bookmark b;
        m_.Get<void (*)(void *, FilterProc *)>(VW_RTN_GET_DATA)(b.block.data(), proc_);
        m_.Get<int16_t (*)(InputBuffer *, uint32_t *)>(VW_RTN_STREAM_TELL)(handle_, &b.position);
        return b;
    }
    // Expects an instance opened on the document the bookmark came from, since the position means
    // nothing in another.
    void Restore(const Bookmark &b)
    {
        m_.Get<void (*)(const void *, FilterProc *)>(VW_RTN_SET_DATA)(b.block.data(), proc_);
        m_.Get<int16_t (*)(InputBuffer *, const uint32_t *)>(VW_RTN_STREAM_SEEK)(handle_,
                                                                                 &b.position);
    }
    Progress progress;

  private:
    DocumentStream stream_;
    const Module &m_;
    FilterProc *proc_ = nullptr;
    InputBuffer *handle_ = nullptr;
};

constexpr int kResumeDocument = 1; // PFS: WRITE B
// Must ascend, because Bookmarks walks them with one index in a single pass, and must hold each
// Arg registered for BM_ResumeAtParagraph, whose lookup with at() throws for a missing one.
constexpr uint64_t kTargets[] = {10, 10000, 1000000};

// Bookmarks at the target paragraphs, taken in one pass; a target beyond the
// document's paragraphs takes its last one.
const std::map<uint64_t, Bookmark> &Bookmarks()
{
    static const std::map<uint64_t, Bookmark> marks = [] {
        std::map<uint64_t, Bookmark> m;
        Instance reader(Document(kResumeDocument));
        Bookmark last;
        size_t next = 0;
        while (!reader.progress.documentEnded && next < std::size(kTargets)) {
            reader.ReadParagraph();
            // Leaves before Save, so last keeps the bookmark of the last paragraph that ended.
            if (reader.progress.documentEnded) {
                break;
            }
            // Saved at each paragraph, as it is not known beforehand which will be the last.
            last = reader.Save();
            if (reader.progress.paragraphs == kTargets[next]) {
                m[kTargets[next++]] = last;
            }
        }
        // With 25 000 paragraphs, targets 10 and 10 000 have their own bookmarks and 1 000 000
        // gets that of paragraph 25 000.
        for (; next < std::size(kTargets); ++next) {
            m[kTargets[next]] = last;
        }
        return m;
    }();
    return marks;
}

// The baseline: setting up and tearing down the instance are timed along with the read.
void BM_OpenAndReadFirstParagraph(benchmark::State &state)
{
    const BenchDocument &doc = Document(kResumeDocument);
    for (auto _ : state) {
        Instance f(doc);
        f.ReadParagraph();
    }
    state.SetLabel(doc.name);
}

void BM_ResumeAtParagraph(benchmark::State &state)
{
    const BenchDocument &doc = Document(kResumeDocument);
    // Taken before the loop, so the long pass that makes the bookmarks is not timed.
    const Bookmark &mark = Bookmarks().at(uint64_t(state.range(0)));
    for (auto _ : state) {
        Instance f(doc);
        // The one step more than in the baseline, though the paragraph read afterwards is a
        // different one.
        f.Restore(mark);
        f.ReadParagraph();
    }
    state.SetLabel(doc.name);
}

BENCHMARK(BM_OpenAndReadFirstParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResumeAtParagraph)->Arg(10)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pfs::bench
