// The host's detector of the family's signatures.
#include "host/identify.h"
#include "host/stream.h"

#include <cstring>
#include <gtest/gtest.h>

namespace pfs::host {
namespace {

// Builds the input for one case: zeros at first, then At writes a text at an offset and Size sets
// the final length. Both return the object itself, so calls chain within one expression and run
// left to right.
struct Head {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kIdentifyBytes, 0);
    Head &At(size_t offset, std::string_view text)
    {
        // A text that ends past the buffer grows it with zeros first, so the copy below stays in
        // bounds.
        if (bytes.size() < offset + text.size()) {
            bytes.resize(offset + text.size(), 0);
        }
        std::memcpy(bytes.data() + offset, text.data(), text.size());
        return *this;
    }
    // Belongs last in a chain, since a later At may grow the buffer again. At(9,
    // "GERBILDOC").Size(18) keeps offsets 9 to 17 and leaves no byte at 18.
    Head &Size(size_t n)
    {
        bytes.resize(n);
        return *this;
    }
};

TEST(Identify, SignaturesPickTheFormat)
{
    // The short rows cut at field edges. Size 649 drops the version character at offset 649; 645
    // leaves four of the six bytes of "TYPE 4", and 647 is the smallest size that holds them all.
    struct Case {
        const char *label;
        Head head;
        int id; // 0: not a PFS document
    } cases[] = {
        {"zeros", Head(), 0},
        {"write A", Head().At(641, "WRD PC").At(649, "1"), 1012},
        {"write B", Head().At(641, "WRD PC").At(649, "2"), 1013},
        {"type 2 A", Head().At(641, "TYPE 2").At(649, "1"), 1012},
        {"type 2 B", Head().At(641, "TYPE 2").At(649, "2"), 1013},
        {"write, bad version", Head().At(641, "WRD PC").At(649, "3"), 0},
        {"IBM", Head().At(641, "IBM   "), 1016},
        {"IBM without spaces", Head().At(641, "IBMXYZ"), 0},
        {"prowrite 1", Head().At(641, "TYPE 3").At(649, "9"), 1014},
        {"prowrite 2", Head().At(641, "TYPE 4"), 1015},
        {"lower case", Head().At(641, "type 4"), 0},
        {"first choice 2", Head().At(9, "GERBILDOC2"), 1017},
        {"first choice 3", Head().At(9, "GERBILDOC3"), 1058},
        {"first choice, other version byte", Head().At(9, "GERBILDOCx"), 1017},
        {"first choice wins", Head().At(9, "GERBILDOC3").At(641, "TYPE 4"), 1058},
        {"first choice misspelt", Head().At(9, "GERBILDOX3").At(641, "TYPE 4"), 1015},
        {"first choice lower case", Head().At(9, "gerbildoc3"), 0},
        {"short: first choice without version byte", Head().At(9, "GERBILDOC").Size(18), 1017},
        {"short: write without version character", Head().At(641, "WRD PC").Size(649), 0},
        {"short: prowrite signature cut", Head().At(641, "TYPE 4").Size(645), 0},
        {"short: prowrite signature whole", Head().At(641, "TYPE 4").Size(647), 1015},
        {"empty", Head().Size(0), 0},
    };
    for (const Case &c : cases) {
        std::optional<Format> f = Identify(c.head.bytes);
        if (c.id == 0) {
            EXPECT_FALSE(f) << c.label;
        } else {
            // Stops the test when nothing was detected, because the next lines dereference f.
            ASSERT_TRUE(f) << c.label;
            EXPECT_EQ(f->id, c.id) << c.label;
            EXPECT_EQ(f->name, FormatName(c.id)) << c.label;
        }
    }
}

TEST(Identify, NamesAreTheFormatTable)
{
    EXPECT_EQ(FormatName(1012), "PFS: WRITE A");
    EXPECT_EQ(FormatName(1015), "Professional Write 2");
    EXPECT_EQ(FormatName(1016), "IBM Writing Assistant");
    EXPECT_EQ(FormatName(1058), "PFS: First Choice 3.0");
    // An id without a name gives empty text.
    EXPECT_EQ(FormatName(1018), "");
}

TEST(Identify, FromAStreamLeavesItsPosition)
{
    MemoryStream s(Head().At(641, "TYPE 3").bytes);
    // Starting at 17 shows two things: the signature is found at 641 counted from the start of the
    // stream, wherever the stream stands, and the caller's position is put back afterwards.
    ASSERT_TRUE(s.Seek(17));
    std::optional<Format> f = Identify(s);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->id, 1014);
    EXPECT_EQ(s.Tell(), 17u);
}

} // namespace
} // namespace pfs::host
