/*
 * Checks ParseByteSize against a table of texts it accepts and a table of texts it refuses. The
 * result holds either a byte count or a message, and each loop asserts which of the two it is
 * before taking it out, since std::get throws on the wrong one.
 */
#include "convert/byte_size.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

struct Accepted {
    const char *text;
    uint64_t bytes;
};

TEST(ByteSize, AcceptsNumbersWithBinaryUnits)
{
    // Units are powers of 1024 in either letter case, with or without "b" or "ib", and a unit
    // alone counts as one of it. Prefixes choose the base: "0x10" is 16 and "010" is octal, so 8.
    const Accepted cases[] = {
        {"0", 0},
        {"1", 1},
        {"4096", 4096},
        {"1K", 1024},
        {"1k", 1024},
        {"2kb", 2048},
        {"2KiB", 2048},
        {"3ki", 3072},
        {"1M", 1 << 20},
        {"100M", 100ull << 20},
        {"1G", 1ull << 30},
        {"1T", 1ull << 40},
        {"1P", 1ull << 50},
        {"1E", 1ull << 60},
        {"15E", 15ull << 60},
        {"k", 1024},
        {"5b", 5},
        {"5 M", 5ull << 20},
        {" 7", 7},
        {"8 ", 8},
        {"0x10", 16},
        {"010", 8},
        {"18446744073709551615", UINT64_MAX},
    };
    for (const Accepted &c : cases) {
        auto size = pfs::convert::ParseByteSize(c.text);
        ASSERT_TRUE(std::holds_alternative<uint64_t>(size)) << c.text;
        EXPECT_EQ(std::get<uint64_t>(size), c.bytes) << c.text;
    }
}

struct Refused {
    const char *text;
    const char *why;
};

TEST(ByteSize, RefusesWhatIsNotASize)
{
    // The limit is UINT64_MAX: 15E still fits, but 16E is 16 * 2^60 = 2^64, one too many. Messages
    // are compared whole, and they show the unit in lower case, so "1Q" is reported as q.
    const Refused cases[] = {
        {"", "Input is empty"},
        {"   ", "Input is empty"},
        {"lots", "lots unit not recognized. Allowed values: "
                 "{b,e,eb,ei,eib,g,gb,gi,gib,k,kb,ki,kib,m,mb,mi,mib,p,pb,pi,pib,t,tb,ti,tib}"},
        {"1Q", "q unit not recognized. Allowed values: "
               "{b,e,eb,ei,eib,g,gb,gi,gib,k,kb,ki,kib,m,mb,mi,mib,p,pb,pi,pib,t,tb,ti,tib}"},
        {"-1", "Value -1 could not be converted to UINT"},
        {"-1K", "Value -1 could not be converted to UINT"},
        {"1.5M", "Value 1.5 could not be converted to UINT"},
        {"1_000", "Value 1_000 could not be converted to UINT"},
        {"18446744073709551616", "Value 18446744073709551616 could not be converted to UINT"},
        {"16E", "16 multiplied by e factor would cause number overflow. Use smaller value."},
        {"99999999999G",
         "99999999999 multiplied by g factor would cause number overflow. Use smaller value."},
    };
    for (const Refused &c : cases) {
        auto size = pfs::convert::ParseByteSize(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(size)) << c.text;
        EXPECT_EQ(std::get<std::string>(size), c.why) << c.text;
    }
}

} // namespace
