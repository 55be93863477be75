// Identification by the document's own signatures: First Choice at 9, tested
// first; the Write family at 641 with its version character at 649.
#include "open/identify.h"
#include "open_helpers.h"

#include <gtest/gtest.h>

namespace pfs::test {
namespace {

using docgen::PutByte;
using docgen::PutText;

// A document of zeros with a Write-family signature and version character,
// cut to size.
Bytes WriteSigned(const char *signature, char version, size_t size = 700)
{
    // The cut has to come last. A document of 647 bytes must end right after the signature,
    // although the version at 649 is written as well.
    Bytes doc(size, 0);
    PutText(doc, 641, signature);
    PutByte(doc, 649, uint8_t(version));
    return Truncated(doc, size);
}

// A document of zeros with a First Choice signature and version byte, cut to
// size.
Bytes FcSigned(const char *signature, uint8_t version, size_t size = 700)
{
    // With a size of 18 the signature from 9 to 17 is complete and the version byte is cut off;
    // with 17 the last letter goes too.
    Bytes doc(size, 0);
    PutText(doc, 9, signature);
    PutByte(doc, 18, version);
    return Truncated(doc, size);
}

struct IdCase {
    const char *label;
    Bytes document;
    uint8_t variant; // kVariantNone: rejected
    // This is compared for rejected documents as well, where the field is still set.
    int16_t fcVersion;
};

void PrintTo(const IdCase &c, std::ostream *os)
{
    *os << c.label;
}

class Identify : public ::testing::TestWithParam<IdCase> {};

TEST_P(Identify, SetsVariantAndVersion)
{
    const IdCase &c = GetParam();
    FilterInstance inst(c.document);
    FilterState &st = inst.State();
    // Identification is called by itself here, so the input that opening would store in the state
    // is set by hand.
    st.input = inst.handle;

    uint16_t result = IdentifyDocument(&st);

    // The function returns 1 for a rejected document and 0 for a recognised one.
    EXPECT_EQ(result, c.variant == kVariantNone ? 1 : 0);
    EXPECT_EQ(st.variant, c.variant);
    EXPECT_EQ(st.fcVersion, c.fcVersion);
}

Bytes FcOverWrite()
{
    // Both signatures are present and valid, so the result depends only on which one is tested
    // first.
    Bytes doc = WriteSigned("WRD PC", '2');
    PutText(doc, 9, "GERBILDOC3");
    return doc;
}

Bytes WriteWithByte18(uint8_t byte18)
{
    Bytes doc = WriteSigned("WRD PC", '2');
    // Offset 18 is where First Choice keeps its version. A '3' there sets fcVersion to 3 even
    // though the document turns out to be of the Write family, so the field says nothing about the
    // variant.
    PutByte(doc, 18, byte18);
    return doc;
}

// The version character at 649 matters for "WRD PC" and "TYPE 2", where '1' means A and '2' means
// B and the other characters tried are rejected. The IBM and TYPE 3 cases are accepted with a
// version that is neither. Six bytes are compared exactly: "IBM" needs three spaces after it, and
// zeros do not pass for them. The version of First Choice is 3 for the character '3' and 2 for the
// others.
INSTANTIATE_TEST_SUITE_P(
    Signatures,
    Identify,
    ::testing::Values(
        IdCase{"zeros", Bytes(700, 0), kVariantNone, 2},
        IdCase{"fc version 3", FcSigned("GERBILDOC", '3'), kVariantFirstChoice, 3},
        IdCase{"fc version 2", FcSigned("GERBILDOC", '2'), kVariantFirstChoice, 2},
        IdCase{"fc other version", FcSigned("GERBILDOC", '4'), kVariantFirstChoice, 2},
        IdCase{"fc signature wins over 641", FcOverWrite(), kVariantFirstChoice, 3},
        IdCase{"fc lower case", FcSigned("gerbildoc", '3'), kVariantNone, 3},
        IdCase{"fc one letter changed", FcSigned("GERBILDOX", '2'), kVariantNone, 2},
        IdCase{"write A", WriteSigned("WRD PC", '1'), kVariantWriteA, 2},
        IdCase{"write B", WriteSigned("WRD PC", '2'), kVariantWriteB, 2},
        IdCase{"write version 3", WriteSigned("WRD PC", '3'), kVariantNone, 2},
        IdCase{"write version 0", WriteSigned("WRD PC", '0'), kVariantNone, 2},
        IdCase{"type 2 as A", WriteSigned("TYPE 2", '1'), kVariantWriteA, 2},
        IdCase{"type 2 as B", WriteSigned("TYPE 2", '2'), kVariantWriteB, 2},
        IdCase{"write lower case", WriteSigned("wrd pc", '2'), kVariantNone, 2},
        IdCase{"writing assistant", WriteSigned("IBM   ", '7'), kVariantIbmWritingAssistant, 2},
        IdCase{"IBM and not three spaces", WriteSigned("IBM  x", '2'), kVariantNone, 2},
        IdCase{"IBM and zeros", WriteSigned("IBM", '2'), kVariantNone, 2},
        IdCase{"pro write 1, any version", WriteSigned("TYPE 3", 'z'), kVariantProWrite1, 2},
        IdCase{"pro write 2", WriteSigned("TYPE 4", '1'), kVariantProWrite2, 2},
        IdCase{"type 5", WriteSigned("TYPE 5", '2'), kVariantNone, 2},
        IdCase{"type 3 lower case", WriteSigned("type 3", '2'), kVariantNone, 2},
        IdCase{"write with byte 18 '3'", WriteWithByte18('3'), kVariantWriteB, 3},
        IdCase{"signature in the version's place", WriteSigned("WRD PC", ' '), kVariantNone, 2}));

// Bytes beyond the end of the data compare as 0xFF: a document shorter than
// the signature it needs cannot match, one that holds all of it does.
INSTANTIATE_TEST_SUITE_P(
    ShortDocuments,
    Identify,
    ::testing::Values(
        IdCase{"empty", Bytes{}, kVariantNone, 2},
        IdCase{"fc ends before its version", FcSigned("GERBILDOC", '3', 18), kVariantFirstChoice,
               2},
        IdCase{"fc signature cut", FcSigned("GERBILDOC", '3', 17), kVariantNone, 2},
        IdCase{"write ends after the version", WriteSigned("WRD PC", '2', 650), kVariantWriteB, 2},
        IdCase{"write ends before the version", WriteSigned("WRD PC", '2', 649), kVariantNone, 2},
        IdCase{"type 3 ends after its signature", WriteSigned("TYPE 3", '2', 647),
               kVariantProWrite1, 2},
        IdCase{"type 3 signature cut", WriteSigned("TYPE 3", '2', 646), kVariantNone, 2}));

TEST(IdentifyPosition, RecognisedDocumentReadsOnFromOffsetZero)
{
    for (Bytes doc : {FcSigned("GERBILDOC", '3'), WriteSigned("TYPE 4", '2')}) {
        // The document is otherwise zero at its start, so two distinct values are needed to prove
        // that reading resumes at 0 and not at a later zero byte. Neither offset belongs to a
        // signature.
        doc[0] = 0xAB;
        doc[1] = 0xCD;
        FilterInstance inst(doc);
        inst.State().input = inst.handle;
        ASSERT_EQ(IdentifyDocument(&inst.State()), 0);
        EXPECT_EQ(NextByte(inst), 0xAB);
        EXPECT_EQ(NextByte(inst), 0xCD);
    }
}

TEST(IdentifyPosition, RejectedDocumentIsLeftAfterTheVersionBytes)
{
    FilterInstance inst(WriteSigned("WRD PC", '9'));
    inst.State().input = inst.handle;
    ASSERT_EQ(IdentifyDocument(&inst.State()), 1);
    // The version field takes four bytes from 649, so the input stands at 649 + 4. A caller that
    // goes on after a rejection has to seek first.
    EXPECT_EQ(Position(inst), 653u);
}

TEST(IdentifyOpen, RejectionFailsTheOpen)
{
    FilterInstance inst(Bytes(700, 0));
    // Identification returns 1 for a rejection, which the opening turns into -1 for the host.
    EXPECT_EQ(inst.Open(), -1);
    EXPECT_EQ(inst.State().variant, kVariantNone);
}

} // namespace
} // namespace pfs::test
