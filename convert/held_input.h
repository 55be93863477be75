// A small document read whole while a batch is planned and kept for its
// conversion. The plan reads the start of every file to know what it is;
// for a small regular file that one read is the whole file, so the job that
// converts it opens and reads nothing again: each input is opened once and
// read once in the batch.
#ifndef PFS_CONVERT_HELD_INPUT_H
#define PFS_CONVERT_HELD_INPUT_H

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace pfs::convert {

// The bytes of one file as a single read found them; the file's size and
// modification time were the same before and after that read.
struct HeldInput {
    std::vector<uint8_t> bytes;
};

// The bytes a plan may hold at once, shared by the jobs that read for it,
// so that a batch of many small files holds a bounded part of them (the
// rest are read again when converted, as a large file always is).
class HoldBudget {
  public:
    explicit HoldBudget(uint64_t bytes) : left_(bytes) {}
    // Takes n bytes of what is left; false, taking nothing, when fewer are.
    bool Take(uint64_t n);
    void Give(uint64_t n) { left_.fetch_add(n, std::memory_order_relaxed); }

  private:
    std::atomic<uint64_t> left_;
};

// What a plan holds by default: 64 MiB, some 30 000 documents of a few
// kilobytes.
inline constexpr uint64_t kPlanHoldBytes = uint64_t{64} << 20;

// The plan's one look at a file.
struct PlanRead {
    bool opened = false; // false: it could not be opened (its conversion says why)
    bool readFailed = false;
    std::vector<uint8_t> head; // its first bytes, up to what identification looks at
    std::shared_ptr<const HeldInput> held = nullptr; // the whole file, when kept
};

// Opens path once: a regular file up to host::kReadWholeFile bytes is read
// whole with one read and held when budget has room and the file did not
// change while it was read; any other file only has its head read.
PlanRead ReadForPlan(const std::filesystem::path &path, HoldBudget *budget);

} // namespace pfs::convert

#endif
