// The body encoders store every character they accept so that the filter's
// decoding gives it back, and refuse exactly those they cannot store. The
// decoding itself is checked byte by byte in the reader tests, so a fault of
// the encoders cannot hide behind a matching fault there.
#include "docgen/prowrite_body.h"
#include "docgen/write_body.h"
#include "readers/write_chars.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace pfs::docgen {
namespace {

TEST(DocgenBodies, WriteAndWritingAssistantPairsDecodeToWhatWasStored)
{
    int ibmRefused = 0;
    for (int ch = 0; ch < 256; ++ch) {
        for (uint8_t attr : {0x00, 0x01, 0x02, 0x0F}) {
            if (ch < 0x80) {
                Bytes b = EncodeWritePair(uint8_t(ch), attr);
                ASSERT_TRUE(IsWriteLeadByte(b[0], false));
                WriteChar c = DecodeWritePair(b[0], b[1]);
                EXPECT_EQ(c.ch, ch);
                EXPECT_EQ(c.attr, attr);
            } else {
                EXPECT_THROW(EncodeWritePair(uint8_t(ch), attr), std::invalid_argument);
            }
            try {
                Bytes b = EncodeIbmPair(uint8_t(ch), attr);
                ASSERT_TRUE(IsWriteLeadByte(b[0], true)) << ch;
                WriteChar c = DecodeIbmPair(b[0], b[1]);
                EXPECT_EQ(c.ch, ch);
                EXPECT_EQ(c.attr, attr);
            } catch (const std::invalid_argument &) {
                ++ibmRefused;
                EXPECT_TRUE(ch == 0x20 || (ch >= 0xC0 && ch != 0xE0)) << ch;
            }
        }
    }
    EXPECT_EQ(ibmRefused, 4 * (1 + 63));
    EXPECT_THROW(EncodeWritePair('A', 0x20), std::invalid_argument);
    EXPECT_THROW(EncodeIbmPair('A', 0x10), std::invalid_argument);
}

TEST(DocgenBodies, ProfessionalWritePairsHoldEveryCharacter)
{
    for (int ch = 0; ch < 256; ++ch) {
        Bytes b = EncodeProWritePair(uint8_t(ch), 0x1F);
        ASSERT_GE(b[0], 0x80);
        uint8_t decoded = (b[1] & 0x40) != 0 ? b[0] : uint8_t(b[0] & 0x7F);
        EXPECT_EQ(decoded, ch);
        EXPECT_EQ(b[1] & 0x1F, 0x1F);
    }
}

TEST(DocgenBodies, TextRefusesBytesThatReadAsSomethingElse)
{
    EXPECT_THROW(WriteBody().Text("a\rb"), std::invalid_argument);
    EXPECT_THROW(WriteBody().Text("\x80"), std::invalid_argument);
    EXPECT_NO_THROW(WriteBody(WriteVariant::IbmWritingAssistant).Text("\x80\xBF"));
    EXPECT_THROW(WriteBody(WriteVariant::IbmWritingAssistant).Text("\xC0"), std::invalid_argument);
    EXPECT_THROW(ProWriteBody().Text(std::string_view("\x00", 1)), std::invalid_argument);
    EXPECT_THROW(ProWriteBody().Text("\x07"), std::invalid_argument);
    EXPECT_EQ(ProWriteBody().Line(LineCode::ParagraphDouble, "ab").End().Build(),
              (Bytes{3, 'a', 'b', 14}));
    EXPECT_EQ(WriteBody().Line("ab").PageMark().End().Build(), (Bytes{'a', 'b', 13, 12, 14}));
}

} // namespace
} // namespace pfs::docgen
