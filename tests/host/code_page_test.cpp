// Every code-page table agrees with the C library's iconv for bytes 128 to
// 255, keeps the screen glyphs of code page 437 below 128, and reaches the
// text events through the event collector.
#include "host/code_page.h"
#include "host/event_collector.h"
#include "text/utf8.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <string>

namespace pfs::host {
namespace {

// The byte as iconv maps it from "IBMnnn", or 0 when iconv cannot.
char32_t IconvChar(int page, uint8_t byte)
{
    const std::string name = "IBM" + std::to_string(page);
    // Naming the byte order keeps iconv from writing a byte order mark first, so one converted
    // character fills exactly four bytes of out.
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd == iconv_t(-1)) {
        return 0;
    }
    char in[1] = {char(byte)};
    unsigned char out[8] = {};
    char *inp = in;
    char *outp = reinterpret_cast<char *>(out);
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    // outLeft starts at 8 and must end at 4: a byte that gives no character, or more than one,
    // counts as unmapped.
    if (r == size_t(-1) || outLeft != sizeof out - 4) {
        return 0;
    }
    // The bytes are joined lowest first, whatever the host's own order: 0x9B from page 437 arrives
    // as A2 00 00 00 and gives U+00A2.
    return char32_t(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(CodePage, UpperHalfAgreesWithIconv)
{
    for (int number : CodePageNumbers()) {
        const CodePage *page = FindCodePage(number);
        ASSERT_NE(page, nullptr) << number;
        EXPECT_EQ(page->number, number);
        for (int b = 128; b < 256; ++b) {
            const char32_t expected = IconvChar(number, uint8_t(b));
            // No byte from 128 up stands for U+0000, so 0 can only mean that iconv failed. A C
            // library without the page therefore fails the test instead of skipping it.
            ASSERT_NE(expected, 0u) << "iconv has no IBM" << number;
            EXPECT_EQ(page->ToUnicode(uint16_t(b)), expected) << number << " byte " << b;
        }
    }
}

TEST(CodePage, LowerHalfIsThe437ScreenGlyphsEverywhere)
{
    for (int number : CodePageNumbers()) {
        const CodePage &page = *FindCodePage(number);
        for (uint16_t b = 0; b < 128; ++b) {
            EXPECT_EQ(page.ToUnicode(b), Cp437ToUnicode(b)) << number << " byte " << b;
        }
        EXPECT_EQ(page.ToUnicode(0xFFFF), U'\uFFFD');
    }
}

TEST(CodePage, UnknownNumbersHaveNoTable)
{
    // 437000 and -437 share digits with a real page, so the lookup has to compare the whole
    // number.
    for (int number : {0, 1, 437000, 1252, 851, -437}) {
        EXPECT_EQ(FindCodePage(number), nullptr) << number;
    }
    // Addresses are compared: the default has to be the very table the lookup returns, not an
    // equal copy.
    EXPECT_EQ(&DefaultCodePage(), FindCodePage(437));
    // This text is fixed, so a new table needs a change here, while the loops over
    // CodePageNumbers() take it in by themselves.
    EXPECT_EQ(CodePageList(), "437, 850, 852, 860, 863, 865, 866");
}

TEST(CodePage, Utf8TableMatchesTheUnicodeTable)
{
    for (int number : CodePageNumbers()) {
        const CodePage &page = *FindCodePage(number);
        // The counter is wider than a byte because a uint8_t would wrap from 255 to 0 and the loop
        // would never end.
        for (uint16_t b = 0; b < 256; ++b) {
            std::string expected;
            text::AppendUtf8(expected, page.ToUnicode(b));
            EXPECT_EQ(std::string(page.utf8[b].bytes, page.utf8[b].length), expected)
                << number << " byte " << b;
        }
    }
}

struct TextSink : Sink {
    std::string text;
    void Text(std::string_view utf8) override { text += utf8; }
};

TEST(CodePage, CollectorDeliversTheChosenPage)
{
    struct Case {
        int page;
        const char *expected; // bytes 0x9B, 0xE0, 0x01 as UTF-8
    } cases[] = {
        {437, "\u00A2\u03B1\u263A"},
        {850, "\u00F8\u00D3\u263A"},
        {866, "\u042B\u0440\u263A"},
    };
    for (const Case &c : cases) {
        TextSink sink;
        EventCollector collector(sink, *FindCodePage(c.page));
        // The first two bytes differ between the pages; 0x01 is from the shared lower half and
        // gives the same glyph in each.
        for (uint16_t ch : {0x9B, 0xE0, 0x01}) {
            collector.Char(ch);
        }
        // The collector holds characters back as a run, and no other event follows here to push
        // them out.
        collector.Flush();
        EXPECT_EQ(sink.text, c.expected) << c.page;
    }
}

} // namespace
} // namespace pfs::host
