// The bridge's fuzz target over scripts chosen to reach its corners and a
// fixed stream of pseudo-random ones: every one must give a package that
// opens and parses (the target aborts otherwise).
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

int RunScript(const std::vector<uint8_t> &input)
{
    return LLVMFuzzerTestOneInput(input.data(), input.size());
}

TEST(OdtBridgeFuzzTarget, ChosenScripts)
{
    // The first byte picks the flavour (odd: flat); then opcodes.
    const std::vector<std::vector<uint8_t>> scripts = {
        {},
        {1},
        // Every opcode once, each with zero arguments.
        {0, 0, 1, 0, 2, 3, 4, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 6, 0, 7, 8, 9, 10, 11, 12, 13, 14},
        // A header begun after the body started, nested, broken, never ended.
        {0, 14, 11, 9, 14, 9, 8, 14, 11, 7, 0x26, 3, 0xFF, 0xFE, 0x00},
        // Text that is no UTF-8 and holds controls, in every attribute.
        {1, 0x12, 0x32, 0x52, 0x72, 0x92, 0xB2, 0xD2, 0xF2, 6, 6, 0xC3, 0x01, 0x0C, 0xED, 0xA0,
         0x80, 11},
        // Tab stops at the extremes, decimal on odd characters.
        {0, 1, 3, 0xFF, 0x7F, 0x80, 1,    0xFF, 23,   0x00, 0x80, 0x80, 1, 0x2E, 0, 0,
         0, 0, 1, 0,    0,    4,    0xFF, 0x7F, 0x80, 0x00, 0x80, 0x80, 7, 14,   11},
        // Page breaks: leading, repeated, inside a header, trailing.
        {0, 8, 8, 14, 8, 8, 11, 9, 8, 14, 8, 10, 14, 8, 8},
        // Events after the end.
        {1, 14, 12, 14, 11, 9, 13},
    };
    for (const auto &s : scripts) {
        EXPECT_EQ(RunScript(s), 0);
    }
}

TEST(OdtBridgeFuzzTarget, PseudoRandomScripts)
{
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<size_t> length(0, 600);
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> input(length(random));
        for (uint8_t &b : input) {
            b = static_cast<uint8_t>(byte(random));
        }
        ASSERT_EQ(RunScript(input), 0) << "script " << i;
    }
}

} // namespace
