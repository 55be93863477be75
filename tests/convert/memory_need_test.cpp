#include "convert/memory_need.h"

#include <gtest/gtest.h>

namespace pfs::convert {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

// The ODF types hold the whole document until its end: their estimate
// grows with every input byte (an 8 MiB document needs more than 100 MiB),
// while a type that writes as it reads needs no estimate at all.
TEST(MemoryNeed, TheOdfEstimateGrowsWithTheDocumentAndPassesALimitItWouldPass)
{
    struct NeedCase {
        const char *type;
        bool grows;
    };
    host::MemoryStream empty({});
    host::MemoryStream large(std::vector<uint8_t>(8 * kMiB, 'a'));
    for (const NeedCase &c : {NeedCase{"odt", true}, NeedCase{"fodt", true},
                              NeedCase{"text", false}, NeedCase{"html", false}}) {
        SCOPED_TRACE(c.type);
        const render::OutputType *type = render::FindOutputType(c.type);
        ASSERT_NE(type, nullptr);
        const uint64_t small = EstimatedNeed(*type, empty);
        const uint64_t big = EstimatedNeed(*type, large);
        if (c.grows) {
            EXPECT_GE(small, BaseNeed());
            EXPECT_GT(big, 100 * kMiB);
            EXPECT_GE(big - small, 8 * 8 * kMiB); // several bytes held per input byte
        } else {
            EXPECT_EQ(small, 0u);
            EXPECT_EQ(big, 0u);
        }
        EXPECT_EQ(large.Tell(), 0u); // the pass leaves the position where it was
    }
}

} // namespace
} // namespace pfs::convert
