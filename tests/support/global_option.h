// The tests' UTGetGlobalOption: option 112 answers what a test sets.
#ifndef PFS_TESTS_GLOBAL_OPTION_H
#define PFS_TESTS_GLOBAL_OPTION_H

#include <cstdint>
#include <optional>

namespace pfs::test {

// nullopt: the option routine fails. Otherwise the units it answers.
void SetInputBufferUnits(std::optional<uint32_t> units);
int OptionCalls();

// Restores the failing default when it goes out of scope.
class ScopedBufferUnits {
public:
    explicit ScopedBufferUnits(std::optional<uint32_t> units) { SetInputBufferUnits(units); }
    ~ScopedBufferUnits() { SetInputBufferUnits(std::nullopt); }
};

} // namespace pfs::test

#endif
