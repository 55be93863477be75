// The test host's UTGetGlobalOption, the one routine the filter imports
// from its host: option 112 (the input buffer size) answers what a test, a
// fuzz target or a benchmark sets before VwLocalUp. The value is
// process-wide, as a host's global option is.
#ifndef PFS_TESTHOST_GLOBAL_OPTION_H
#define PFS_TESTHOST_GLOBAL_OPTION_H

#include <cstdint>
#include <optional>

namespace pfs::test {

// nullopt: the option routine fails. Otherwise the units it answers.
void SetInputBufferUnits(std::optional<uint32_t> units);
std::optional<uint32_t> InputBufferUnits();
int OptionCalls();

// Restores the failing default when it goes out of scope.
class ScopedBufferUnits {
  public:
    explicit ScopedBufferUnits(std::optional<uint32_t> units) { SetInputBufferUnits(units); }
    ~ScopedBufferUnits() { SetInputBufferUnits(std::nullopt); }
};

} // namespace pfs::test

#endif
