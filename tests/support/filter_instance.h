// One filter instance over an in-memory document, driven as a host would:
// alloc, local-up, the recorder's callbacks, open, section, reads.
#ifndef PFS_TESTS_FILTER_INSTANCE_H
#define PFS_TESTS_FILTER_INSTANCE_H

#include "filter_proc.h"
#include "memory_stream.h"
#include "recorder.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pfs::test {

struct Bookmark {
    std::array<uint8_t, VW_SAVE_BLOCK_SIZE> block{};
    uint32_t position = 0;
};

class FilterInstance {
  public:
    explicit FilterInstance(std::vector<uint8_t> document, bool offer64 = true);
    ~FilterInstance();
    FilterInstance(const FilterInstance &) = delete;
    FilterInstance &operator=(const FilterInstance &) = delete;

    int16_t Open(int16_t formatId = VW_FORMAT_PROFESSIONAL_WRITE2, FileInfo *info = nullptr);
    void Section() { (void)VwStreamSection(handle, proc); }
    void Read() { (void)VwStreamRead(handle, proc); }
    // Reads until the document ended or a data error was reported; at most
    // maxReads reads, so that a fault shows as a failure, not a hang.
    int ReadToEnd(int maxReads = 100000);

    Bookmark Save();
    void Restore(const Bookmark &mark);

    FilterState &State() { return proc->state; }

    MemoryStream stream;
    Recorder rec;
    FilterProc *proc = nullptr;
    InputBuffer *handle = nullptr;
};

} // namespace pfs::test

#endif
