#include "records/name_encoding.h"

#include <gtest/gtest.h>

namespace pfs::records {
namespace {

struct NameCase {
    const char *label;
    std::string bytes;
    std::string text;
    bool encoded;
};

TEST(EncodeName, WritesPlainNamesAsTheyAreAndEncodesEveryOtherOneSoItMapsBack)
{
    const NameCase cases[] = {
        {"ascii", "dir/LETTER.DOC", "dir/LETTER.DOC", false},
        {"percent in a plain name", "100%.doc", "100%.doc", false},
        {"accented UTF-8", "caf\xC3\xA9.doc", "caf\xC3\xA9.doc", false},
        {"four-byte UTF-8", "\xF0\x9F\x93\x84.doc", "\xF0\x9F\x93\x84.doc", false},
        {"line feed", "a\nb.doc", "a%0Ab.doc", true},
        {"percent beside a control", "5%\t.doc", "5%25%09.doc", true},
        {"delete", "a\x7F", "a%7F", true},
        {"C1 control U+0085", "a\xC2\x85z", "a%C2%85z", true},
        {"last C1 control U+009F", "a\xC2\x9Fz", "a%C2%9Fz", true},
        {"no-break space U+00A0 after the C1 block", "a\xC2\xA0z", "a\xC2\xA0z", false},
        {"unit separator U+001F", "a\x1Fz", "a%1Fz", true},
        {"space", "a z.doc", "a z.doc", false},
        {"code page 437 byte", "BRIEF\x84.DOC", "BRIEF%84.DOC", true},
        {"valid text kept beside a bad byte", "\xC3\xA9\xFF", "\xC3\xA9%FF", true},
        {"overlong slash", "a\xC0\xAF", "a%C0%AF", true},
        {"surrogate", "\xED\xA0\x80", "%ED%A0%80", true},
        {"truncated sequence", "x\xE2\x82", "x%E2%82", true},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "%F4%90%80%80", true},
        {"NUL", std::string("a\0b", 3), "a%00b", true},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.label);
        EncodedName name = EncodeName(c.bytes);
        EXPECT_EQ(name.text, c.text);
        EXPECT_EQ(name.encoded, c.encoded);
        if (name.encoded) {
            EXPECT_EQ(DecodeName(name.text), c.bytes);
        }
    }
}

// The forms without a flag: a name holding a '%' sequence and the name it
// spells stay apart, and each maps back.
TEST(EscapedName, KeepsNamesThatDifferOnlyByAPercentSequenceApart)
{
    const NameCase cases[] = {
        {"ascii", "dir/LETTER.DOC", "dir/LETTER.DOC", false},
        {"a literal escape", "new%0Aline.doc", "new%250Aline.doc", false},
        {"the line feed it spells", "new\nline.doc", "new%0Aline.doc", false},
        {"a lone percent", "100%.doc", "100%25.doc", false},
        {"accented UTF-8", "caf\xC3\xA9.doc", "caf\xC3\xA9.doc", false},
        {"code page 437 byte", "BRIEF\x84.DOC", "BRIEF%84.DOC", false},
        {"escape sequence", "a\x1B[31m", "a%1B[31m", false},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(EscapedName(c.bytes), c.text);
        EXPECT_EQ(DecodeName(EscapedName(c.bytes)), c.bytes);
    }
}

TEST(FileUri, IsJavasFormEncodingAllButUnreservedCharactersAndSlashes)
{
    EXPECT_EQ(FileUri("/data/My Letters/a_b-c.~1.DOC"), "file:/data/My%20Letters/a_b-c.~1.DOC");
    EXPECT_EQ(FileUri("/x/caf\xC3\xA9#1%\n"), "file:/x/caf%C3%A9%231%25%0A");
}

// A CSV cell that a spreadsheet would run as a formula starts with '=',
// '+', '-' or '@' (a tab or a CR are escaped as control characters): its
// first character is escaped too, the name marked encoded, and the bytes
// come back; a formula character further in, or outside CSV, is left.
TEST(EncodeCsvName, NoCellStartsAFormulaAndTheBytesComeBack)
{
    const NameCase cases[] = {
        {"a command", "=cmd|' -C calc'!A0.doc", "%3Dcmd|' -C calc'!A0.doc", true},
        {"a function", "@SUM(1+1).doc", "%40SUM(1+1).doc", true},
        {"a sum", "+1+1.doc", "%2B1+1.doc", true},
        {"a minus", "-1.doc", "%2D1.doc", true},
        {"a tab", "\t=1.doc", "%09=1.doc", true},
        {"a CR", "\r=1.doc", "%0D=1.doc", true},
        {"a percent after it", "=50%.doc", "%3D50%25.doc", true},
        {"a formula character further in", "a=b+c.doc", "a=b+c.doc", false},
    };
    for (const NameCase &c : cases) {
        const EncodedName e = EncodeCsvName(c.bytes);
        EXPECT_EQ(e.text, c.text) << c.label;
        EXPECT_EQ(e.encoded, c.encoded) << c.label;
        EXPECT_EQ(DecodeName(e.text), c.bytes) << c.label;
        const std::string escaped = EscapedCsvName(c.bytes);
        EXPECT_TRUE(escaped.find_first_of("=+-@\t\r") != 0) << c.label;
        EXPECT_EQ(DecodeName(escaped), c.bytes) << c.label;
    }
    EXPECT_EQ(EncodeName("=1.doc").text, "=1.doc"); // JSON has no formulas
}

} // namespace
} // namespace pfs::records
