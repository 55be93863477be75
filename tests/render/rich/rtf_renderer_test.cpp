/*
 * Plays scripted sink events into an RtfRenderer and compares the RTF text that comes out. Render
 * takes a Script from playing to Finish, Content cuts away the prologue so that a test can compare
 * the body exactly, and WellFormed scans the whole output for broken structure. The tests combine
 * these with exact strings whose positions are in twips, 1440 to the inch, where one text column
 * is 144.
 */
#include "event_script.h"
#include "pfsfilter.h"
#include "rtf_renderer.h"

#include <gtest/gtest.h>
#include <sstream>

namespace pfs::render::test {
namespace {

// Finish runs even when the script has no end event, so truncated scripts are also closed before
// the text is taken.
std::string Render(const Script &script)
{
    std::ostringstream out;
    RtfRenderer renderer(out);
    Play(renderer, script);
    renderer.Finish();
    return out.str();
}

// The document after its font table, style sheet and settings.
std::string Content(const std::string &rtf)
{
    // This must match the prologue's last line exactly. If it is not found, the returned marker
    // makes the comparison fail visibly.
    const std::string settings = "\\deftab720\\f0\\fs24\n";
    const size_t at = rtf.find(settings);
    return at == std::string::npos ? "(no settings)" : rtf.substr(at + settings.size());
}

// Groups balance, no group closes before it opens, and every backslash
// starts a control word, a control symbol that RTF knows, or an escape.
::testing::AssertionResult WellFormed(const std::string &rtf)
{
    int depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            return ::testing::AssertionFailure() << "8-bit byte at " << i;
        }
        if (c == '\\') {
            // A backslash as the very last byte gets a NUL as its successor, which none of the
            // accepted cases match, so it is reported.
            const char next = i + 1 < rtf.size() ? rtf[i + 1] : '\0';
            if (!std::isalpha(static_cast<unsigned char>(next)) && next != '\\' && next != '{' &&
                next != '}' && next != '*') {
                return ::testing::AssertionFailure() << "bad control symbol at " << i;
            }
            // Stepping over the character after the backslash keeps an escaped brace from being
            // counted as a group.
            ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth < 0) {
            return ::testing::AssertionFailure() << "group closed at " << i << " never opened";
        }
        // Depth zero is allowed only at the final closing brace and the one newline after it: with
        // the brace at size - 2, i + 2 equals size and the test does not fire. Text in front of
        // the first brace fails as well.
        if (depth == 0 && i + 2 < rtf.size()) {
            return ::testing::AssertionFailure() << "text after the document group at " << i;
        }
    }
    if (depth != 0) {
        return ::testing::AssertionFailure() << depth << " groups left open";
    }
    return ::testing::AssertionSuccess();
}

TEST(RtfRenderer, LetterMapsOneToOne)
{
    const std::string rtf = Render(Letter());
    EXPECT_TRUE(WellFormed(rtf));
    // Each paragraph resets to the defaults and then states its style, font and size again, so
    // nothing carries over from the paragraph before it.
    const std::string pard = "\\pard\\plain\\s0\\f0\\fs24";
    // The comparison is exact, so it fixes the order of the paragraph words and the grouping too.
    // Each run has its own braces, which end bold or underline without an off word. Both running
    // lines share the one header group, and the page break stands between paragraphs.
    EXPECT_EQ(Content(rtf),
              "\\sectd\\headery720\\footery1200\n{\\header " + pard +
                  "\\qc\\li0\\fi0\\sl-240\\slmult0\\tx1440\\tqdec\\tx4320\n"
                  "{\\b ACME Supply & Co.}\\par\n" +
                  pard +
                  "\\qr\\li0\\fi0\\sl-240\\slmult0\\tx1440\\tqdec\\tx4320\n{Page 1}\\par\n}\n" +
                  pard +
                  "\\ql\\li0\\fi720\\sl-240\\slmult0\\tx1440\\tqdec\\tx4320\n"
                  "{Dear }{\\b Customer}{, your order is }{\\ul ready}{.}\\par\n" +
                  pard +
                  "\\ql\\li0\\fi0\\sl-240\\slmult0\\tx1440\\tqdec\\tx4320\n"
                  "{\\tab}{Nails}{\\tab}{12.50}\\par\n" +
                  pard +
                  "\\ql\\li0\\fi0\\sl-240\\slmult0\\tx1440\\tqdec\\tx4320\n"
                  "{\\tab}{Hammer}{\\tab}{1.75}\\par\n"
                  "\\page\n" +
                  pard +
                  "\\ql\\li0\\fi0\\sl-240\\slmult0\\tx1440\\tqdec\\tx4320\n{\\cs18\\cf1 *NEW "
                  "PAGE*}\\par\n" +
                  pard +
                  "\\ql\\li2880\\fi0\\sl-240\\slmult0\\tx1440\\tqdec\\tx4320\n"
                  "{Yours truly}\\par\n}\n");
}

TEST(RtfRenderer, ThePageIsTheDocumentsWithTheFooterAtTheFoot)
{
    // The fallback page: one inch all round, every running line at the head.
    const std::string fallback = Render(Letter());
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // output begins with the RTF signature.
    EXPECT_EQ(fallback.rfind("{\\rtf1\\ansi", 0), 0u);
    EXPECT_NE(fallback.find("\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440"
                            "\\margb1440"),
              std::string::npos);
    EXPECT_EQ(fallback.find("{\\footer"), std::string::npos);

    Script letter = Letter();
    // Only the opening event is replaced; the rest of the letter stays the same, so any difference
    // comes from the page layout and the running-line flags.
    letter[0] = [](Sink &s) {
        s.DocumentBegin(host::DocumentInfo{1015,
                                           "Professional Write 2",
                                           host::PageLayout{4, 74, VW_HF_HEADER1 | VW_HF_FOOTER1},
                                           {}});
    };
    const std::string rtf = Render(letter);
    EXPECT_TRUE(WellFormed(rtf));
    // 71 columns from 0.4 in, the box exactly the margins.
    EXPECT_NE(rtf.find("\\paperw12240\\paperh15840\\margl576\\margr1440"), std::string::npos);
    const size_t header = rtf.find("\\sectd\\headery960\\footery960\n{\\header ");
    const size_t footer = rtf.find("{\\footer \\pard\\plain\\s0\\f0\\fs24\\qr");
    ASSERT_NE(header, std::string::npos) << rtf;
    ASSERT_NE(footer, std::string::npos) << rtf;
    // Both running-line groups have to precede the body text, the header first.
    EXPECT_LT(header, footer);
    EXPECT_LT(footer, rtf.find("Dear"));
    EXPECT_EQ(rtf.find("\\tx1440\\tqdec\\tx4320"), std::string::npos); // stops from the margin
    // The left margin of 576 is taken off each stop: 1440 - 576 = 864 and 4320 - 576 = 3744.
    EXPECT_NE(rtf.find("\\tx864\\tqdec\\tx3744"), std::string::npos);
}

TEST(RtfRenderer, LinesBreakWhereThePageModelBreaksThemAndDamageIsShown)
{
    const std::string rtf =
        Render({[](Sink &s) {
                    // Columns 0 to 9 give ten: "aaaa bbbb" fills nine and "cccc" no longer fits,
                    // so it moves down and the space at the break is dropped. The 1300 comes back
                    // in the damage note.
                    s.DocumentBegin(host::DocumentInfo{1013, "W", host::PageLayout{0, 9, 0}, 1300});
                },
                Text("aaaa bbbb cccc"), Para(), Text("cut"), Damage(9)});
    EXPECT_TRUE(WellFormed(rtf));
    EXPECT_NE(rtf.find("{aaaa bbbb}\\line {cccc}\\par"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\i\\cf1 [The rest of this document is missing: the file ends at "
                       "byte 1300.]}\\par\n}\n"),
              std::string::npos)
        << rtf;
}

TEST(RtfRenderer, ACentredParagraphIsCentredAsThePageModelCentresIt)
{
    // Nine columns: "aaaa bb" leaves two, "cc" seven, whose odd column goes
    // to the right; the indent does not move a centred line.
    const std::string rtf =
        Render({[](Sink &s) {
                    s.DocumentBegin(host::DocumentInfo{1013, "W", host::PageLayout{0, 8, 0}, 0});
                },
                Align(Alignment::Center), IndentColumns(2, 2), Text("aaaa bb cc"), Para(), End()});
    // One space each side centres "aaaa bb" exactly. For "cc", a right indent of one column (144)
    // leaves eight, so three stand on the left and four on the right. Since that indent belongs to
    // a paragraph, each line becomes its own.
    EXPECT_NE(
        rtf.find("\\qc\\li0\\fi0\\sl-240\\slmult0\n{aaaa bb}\\par\n"
                 "\\pard\\plain\\s0\\f0\\fs24\\qc\\li0\\fi0\\ri144\\sl-240\\slmult0\n{cc}\\par"),
        std::string::npos)
        << rtf;
}

TEST(RtfRenderer, NonAsciiAndSpecialCharactersAreEscaped)
{
    std::string out;
    AppendRtfEscaped(out, "a\\b{c}\xC3\xA9\xE2\x98\xBA\xE2\x95\x90\xF0\x9F\x98\x80\x01\xFF");
    EXPECT_EQ(out, "a\\\\b\\{c\\}\\u233?\\u9786?\\u9552?\\u-10179?\\u-8704?\\u-3?\\u-3?");
}

TEST(RtfRenderer, TextAfterAControlWordKeepsItsLeadingSpaceAndDigits)
{
    const std::string rtf = Render({Begin(), On(Attribute::Bold), Text(" 12"), Off(Attribute::Bold),
                                    Text(" x"), Para(), End()});
    // The first space only ends the control word and is swallowed by the reader; the second is the
    // text's own. With just one, the run would lose its leading space.
    EXPECT_NE(rtf.find("{\\b  12}{ x}\\par"), std::string::npos) << rtf;
}

TEST(RtfRenderer, UnnamedAttributesBecomeCharacterStyles)
{
    // The flags are switched on in the reverse of the order in the style's name, so one style
    // stands for the combination, whichever came first. Underline has a control word of its own
    // and stays outside the style.
    const std::string rtf = Render({Begin(), On(Attribute::Flag08), On(Attribute::Flag04),
                                    On(Attribute::Underline), Text("x"), Para(), End()});
    // In the document's face and size: a style without them falls back to
    // the reader's proportional default.
    EXPECT_NE(rtf.find("{\\*\\cs13\\additive\\sbasedon10\\f0\\fs24 PFS flag 0x04 flag 0x08;}"),
              std::string::npos);
    EXPECT_NE(rtf.find("{\\cs13\\ul x}"), std::string::npos) << rtf;
}

TEST(RtfRenderer, PageBreaksAtTheEdgesStayWellFormed)
{
    // The cases are a break without text, breaks before any text, a break inside a running line, a
    // running line after body text that is then cut off, one that never ends, and no events at
    // all. Finish has to leave balanced groups after each.
    for (const Script &script :
         {Script{Begin(), Break(), End()},
          Script{Begin(), Break(), Break(), Text("x"), Para(), End()},
          Script{Begin(), Subdoc(0), Break(), Text("h"), Para(), SubdocEnd(), End()},
          Script{Begin(), Text("x"), Para(), Subdoc(0), Text("late"), Para(), Damage(9)},
          Script{Subdoc(0)}, Script{}}) {
        const std::string rtf = Render(script);
        EXPECT_TRUE(WellFormed(rtf)) << rtf;
    }
    EXPECT_NE(
        Render({Begin(), Break(), Break(), Text("x"), Para(), End()}).find("\\page\n\\page\n"),
        std::string::npos);
}

TEST(RtfRenderer, HangingIndentAndDoubleSpacing)
{
    // Lines of one line unit each, the blank line of a double-spaced one
    // below it: a second \line between its lines, the space below the last.
    const std::string rtf = Render({Begin(), Text("one two three four five six seven eight"),
                                    IndentColumns(55, 51), Spacing(480), Para(), End()});
    // The left indent is 55 * 144 = 7920, and the first line starts (51 - 55) * 144 = -576 from
    // it. Spacing 480 is two units of 240: one is the line itself, the other the space after the
    // paragraph.
    EXPECT_NE(rtf.find("\\li7920\\fi-576\\sl-240\\slmult0\\sa240"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\line \\line "), std::string::npos) << rtf;
}

} // namespace
} // namespace pfs::render::test
