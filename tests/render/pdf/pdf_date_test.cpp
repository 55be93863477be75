/*
 * Pins down both halves of the PDF date handling: text becomes optional seconds since 1970, and
 * seconds become a UTC string. Both tests use 253402300799 as the upper end, since one second more
 * would need a five-digit year.
 */
#include "pdf_date.h"

#include <gtest/gtest.h>

namespace pfs::render::pdf {
namespace {

TEST(PdfDate, SourceDateEpochTakesPlainDecimalSecondsOnly)
{
    const struct {
        const char *value;
        std::optional<int64_t> seconds;
    } cases[] = {
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {"0", 0},
        {"1700000000", 1700000000},
        {"253402300799", 253402300799}, // the last second of 9999
        {"253402300800", std::nullopt},
        {"99999999999999999999999", std::nullopt}, // no overflow
        {"-1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"12abc", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ParseSourceDateEpoch(c.value), c.seconds) << (c.value ? c.value : "null");
    }
}

TEST(PdfDate, IsUtcInCairosForm)
{
    EXPECT_EQ(PdfDate(0), "1970-01-01T00:00:00Z");
    // Day 11016 from 1970: 10957 days to 2000, then 31 + 28, so this is the leap day of a century
    // year.
    EXPECT_EQ(PdfDate(951782400), "2000-02-29T00:00:00Z");
    EXPECT_EQ(PdfDate(1700000000), "2023-11-14T22:13:20Z");
    EXPECT_EQ(PdfDate(253402300799), "9999-12-31T23:59:59Z");
}

} // namespace
} // namespace pfs::render::pdf
