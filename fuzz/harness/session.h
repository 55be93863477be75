// One filter instance over an in-memory document, driven as a host drives
// it, with every output callback recorded. The break callback answers as the
// input's controls say, and counts the paragraph ends across all instances
// that share the recorder, so that a document read in pieces by several
// instances sees the same answers as one read by a single instance.
#ifndef PFS_FUZZ_SESSION_H
#define PFS_FUZZ_SESSION_H

#include "events.h"
#include "filter_proc.h"
#include "fuzz_host.h"
#include "memory_stream.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace pfs::fuzz {

class Recorder {
  public:
    // The break callback's answers.
    HostControls controls;
    // Paragraph ends that may still be answered with a stop; later ones go on.
    uint32_t stopsLeft = UINT32_MAX;
    // Whether to keep the events (a target that only counts them need not).
    bool keep = true;
    // More callbacks than this abort with the message below: endless output.
    uint64_t limit = UINT64_MAX;
    const char *target = "fuzz";
    const char *limitWhy = "more output than the harness allows";

    std::vector<Event> events;
    std::vector<size_t> readStarts; // index of the first event of each read
    uint64_t calls = 0;
    uint32_t paragraphEnds = 0; // (1, 0) breaks seen
    uint32_t stopsAsked = 0;
    bool documentEnded = false;
    bool dataError = false;
    // True while the last callback was a (1, 0) break answered with a stop:
    // when the read returns then, it stopped there.
    bool lastAskedStop = false;

    void Add(const Event &e);
    uint16_t OnBreak(int16_t kind, int16_t value);
    void BeginRead() { readStarts.push_back(events.size()); }
};

struct Bookmark {
    std::array<uint8_t, VW_SAVE_BLOCK_SIZE> block{};
    uint32_t position = 0;
};

class Instance {
  public:
    // Allocates the instance and its input over the document; the option
    // routine answers bufferUnits to this instance's VwLocalUp.
    Instance(std::span<const uint8_t> document, const HostControls &stream, Recorder *recorder);
    ~Instance();
    Instance(const Instance &) = delete;
    Instance &operator=(const Instance &) = delete;

    int16_t Open(int16_t formatId, FileInfo *info = nullptr);
    void Section();
    // One VwStreamRead. True when it ended because the break callback asked
    // to stop; false when it ended by itself (end of document or of data).
    bool Read();

    Bookmark Save();
    void Restore(const Bookmark &mark);

    const FilterState &State() const { return proc->state; }

  private:
    test::MemoryStream stream;
    Recorder *rec;
    FilterProc *proc = nullptr;
    InputBuffer *handle = nullptr;
};

// The bytes of the header and footer texts that opening recorded: what the
// header/footer phase may pass on as characters.
uint32_t HeaderFooterBytes(const FilterState &state);

} // namespace pfs::fuzz

#endif
