/*
 * Checks the decoder on literal bytes, and the encoder both by a round trip through that decoder
 * and against exact bytes, so a mistake the two share still shows.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>
#include <vector>

namespace pfs::text {
namespace {

std::vector<char32_t> Decode(std::string_view s)
{
    std::vector<char32_t> out;
    ForEachCodePoint(s, [&](char32_t c) { out.push_back(c); });
    return out;
}

TEST(Utf8, DecodesWellFormedText)
{
    EXPECT_EQ(Decode("a\xC3\xA9\xE2\x98\xBA\xF0\x9F\x98\x80"),
              (std::vector<char32_t>{U'a', 0xE9, 0x263A, 0x1F600}));
}

TEST(Utf8, EachIllFormedByteIsOneReplacement)
{
    const char32_t r = kReplacementChar;
    // A lone continuation byte, a truncated sequence, an overlong '/', a
    // surrogate, a byte that never starts a sequence.
    EXPECT_EQ(Decode("\x80"), std::vector<char32_t>{r});
    // E2 asks for three bytes and finds two, so it fails alone; 98 is then read afresh as a stray
    // continuation byte.
    EXPECT_EQ(Decode("\xE2\x98"), (std::vector<char32_t>{r, r}));
    EXPECT_EQ(Decode("\xC0\xAF"), (std::vector<char32_t>{r, r}));
    // The shape is right, so ED fails only once U+D800 is assembled; A0 and 80 then fail one by
    // one.
    EXPECT_EQ(Decode("\xED\xA0\x80"), (std::vector<char32_t>{r, r, r}));
    EXPECT_EQ(Decode("\xFFx"), (std::vector<char32_t>{r, U'x'}));
}

TEST(Utf8, EncodesWhatItDecodes)
{
    std::string s;
    for (char32_t c : {char32_t{0x41}, char32_t{0x2302}, char32_t{0x10348}, char32_t{0xE9}}) {
        AppendUtf8(s, c);
    }
    EXPECT_EQ(Decode(s), (std::vector<char32_t>{0x41, 0x2302, 0x10348, 0xE9}));
    // Counts characters, not the 1 + 3 + 4 + 2 = 10 bytes.
    EXPECT_EQ(CodePointCount(s), 4u);
}

TEST(Utf8, EncodesEachLengthAndNoSurrogate)
{
    std::string s;
    for (char32_t c :
         {U'A', U'\u00E9', U'\u263A', U'\U0001F600', char32_t{0xD800}, char32_t{0x110000}}) {
        AppendUtf8(s, c);
    }
    EXPECT_EQ(s, "A\xC3\xA9\xE2\x98\xBA\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");
}

} // namespace
} // namespace pfs::text
