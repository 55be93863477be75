// Embedded commands: the keyword table, the commands it forms, the text
// passed through as stored, and every near-miss leaving the input as found.
#include "filter_instance.h"
#include "global_option.h"
#include "input/input_buffer.h"
#include "readers/embedded_command.h"
#include "trace_notation.h"

#include <cctype>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace pfs::test {
namespace {

std::vector<uint8_t> Bytes(const std::string &s)
{
    return {s.begin(), s.end()};
}

const std::string kPageBreak = trace::PageBreak(VW_PAGE_BREAK_HARD);

// A body reader that has just read the '*' at the start of `body`.
struct AfterStar {
    FilterInstance f;
    int16_t column = 5;
    explicit AfterStar(const std::string &body) : f(Bytes(body))
    {
        f.State().input = f.handle;
        EXPECT_EQ(InputGetByte(f.handle), '*');
    }
    uint16_t Read() { return ReadEmbeddedCommand(f.handle, &f.State(), &column); }
};

TEST(ReadKeyword, NumbersTheEighteenKeywordsInTableOrder)
{
    const char *table[] = {"N*",     "NEW ", "PAGE*",    "JUSTIFY ", "JY ",     "YES*",
                           "Y*",     "NO*",  "PRINTER ", "P ",       "CENTER*", "C*",
                           "GRAPH ", "G ",   "JOIN ",    "J ",       "RIGHT*",  "R*"};
    for (uint16_t n = 1; n <= 18; ++n) {
        std::string upper = table[n - 1];
        std::string lower = upper;
        for (char &c : lower) {
            c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        for (const std::string &text : {upper, lower}) {
            FilterInstance f(Bytes(text + "rest"));
            uint8_t word[kKeywordBufferSize];
            EXPECT_EQ(ReadKeyword(f.handle, word), n) << text;
            EXPECT_STREQ(reinterpret_cast<const char *>(word), upper.c_str());
            EXPECT_EQ(InputGetByte(f.handle), 'r') << "the word ends after its terminator";
        }
    }
}

TEST(ReadKeyword, StoresUpperCaseAndTheEndOfTheDataAsFF)
{
    FilterInstance f(Bytes("ab{`"));
    uint8_t word[kKeywordBufferSize];
    EXPECT_EQ(ReadKeyword(f.handle, word), 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(word), "AB{`\xFF\xFF\xFF\xFF\xFF");
}

struct CommandCase {
    const char *name;
    std::string body; // from the opening '*' on
    bool pageBreak;
    std::string passed; // the text passed on; empty: no command
};

// Every row: the result, the calls, the column and where the input stands.
void Check(const CommandCase &c)
{
    SCOPED_TRACE(c.name);
    AfterStar r(c.body);
    bool command = !c.passed.empty();
    EXPECT_EQ(r.Read(), command ? 1 : 0);
    Calls expected = c.pageBreak ? Calls{kPageBreak} : Calls{};
    expected = Cat({expected, Chars(c.passed)});
    EXPECT_EQ(r.f.rec.calls, expected) << Dump(r.f.rec.calls);
    EXPECT_EQ(r.column, 5 + int(c.passed.size()));
    size_t next = command ? c.passed.size() : 1;
    EXPECT_EQ(InputTell(r.f.handle), next);
    uint16_t want = next < c.body.size() ? uint8_t(c.body[next]) : kEndOfData;
    EXPECT_EQ(InputGetByte(r.f.handle), want);
}

TEST(ReadEmbeddedCommand, RecognisedCommandsPassTheirTextAsStored)
{
    const CommandCase cases[] = {
        {"new page", "*NEW PAGE* next", true, "*NEW PAGE*"},
        {"lower case", "*new page*x", true, "*new page*"},
        {"mixed case", "*New pAGE*", true, "*New pAGE*"},
        {"short page break", "*N*x", true, "*N*"},
        {"short page break, lower", "*n*", true, "*n*"},
        {"page alone", "*PAGE*x", false, "*PAGE*"},
        {"justify yes", "*JUSTIFY YES*.", false, "*JUSTIFY YES*"},
        {"justify no", "*JUSTIFY NO*", false, "*JUSTIFY NO*"},
        {"justify y", "*justify y*", false, "*justify y*"},
        {"justify n", "*JUSTIFY N*", false, "*JUSTIFY N*"},
        {"jy n", "*JY N*", false, "*JY N*"},
        {"jy yes", "*Jy Yes*", false, "*Jy Yes*"},
        {"center", "*CENTER*Title", false, "*CENTER*"},
        {"c", "*C*", false, "*C*"},
        {"right", "*RIGHT*", false, "*RIGHT*"},
        {"r", "*r*", false, "*r*"},
        {"yes alone", "*YES*", false, "*YES*"},
        {"y alone", "*Y*", false, "*Y*"},
        {"no alone", "*NO*", false, "*NO*"},
    };
    for (const CommandCase &c : cases) {
        Check(c);
    }
}

// The commands whose last keyword ends with a space run on to the next '*',
// whatever bytes lie between.
TEST(ReadEmbeddedCommand, CommandsEndingInASpaceRunOnToTheNextStar)
{
    const CommandCase cases[] = {
        {"printer", "*PRINTER 27*more", false, "*PRINTER 27*"},
        {"p", "*p 3*", false, "*p 3*"},
        {"graph", "*GRAPH sales.grf*", false, "*GRAPH sales.grf*"},
        {"g", "*G \r\n\x0e\x01 x*y", false, "*G \r\n\x0e\x01 x*"},
        {"join", "*JOIN part2*", false, "*JOIN part2*"},
        {"j", "*J \x80\xff*", false, "*J \x80\xff*"},
        {"join right away", "*J *", false, "*J *"},
        {"join over a command", "*JOIN *NEW PAGE*", false, "*JOIN *"},
    };
    for (const CommandCase &c : cases) {
        Check(c);
    }
}

TEST(ReadEmbeddedCommand, NearMissesAreNoCommand)
{
    const CommandCase cases[] = {
        {"new, two spaces", "*NEW  PAGE*", false, ""},
        {"new pages", "*NEW PAGES*", false, ""},
        {"newpage", "*NEWPAGE*", false, ""},
        {"new alone", "*NEW*", false, ""},
        {"new, other word", "*NEW LINE*", false, ""},
        {"new at the end", "*NEW ", false, ""},
        {"justify maybe", "*JUSTIFY MAYBE*", false, ""},
        {"justify page", "*JUSTIFY PAGE*", false, ""},
        {"jy, two spaces", "*JY  YES*", false, ""},
        {"justify at the end", "*JUSTIFY ", false, ""},
        {"printer without space", "*PRINTER*", false, ""},
        {"page with space", "*PAGE *", false, ""},
        {"space", "* NEW PAGE*", false, ""},
        {"unknown word", "*HELLO*", false, ""},
        {"nine letters", "*PAGEPAGEP*", false, ""},
        {"ten letters", "*ABCDEFGHIJ", false, ""},
        {"end of data", "*PAGE", false, ""},
        {"star alone", "*", false, ""},
        {"digit", "*3 + 4", false, ""},
        {"line end in the word", "*PAGE\r*", false, ""},
        {"byte 0", std::string("*PA\x00GE*", 7), false, ""},
        {"byte 1", "*PA\x01GE*", false, ""},
        {"byte 2", "*N\x02*", false, ""},
        {"byte 3", "*CENTER\x03*", false, ""},
        {"byte 7", "*\x07RIGHT*", false, ""},
        {"byte 14", "*NEW \x0ePAGE*", false, ""},
    };
    for (const CommandCase &c : cases) {
        Check(c);
    }
}

// The end of the data before the closing '*': the text stops there, no
// end-of-data value is passed, and the body reader meets the end itself.
TEST(ReadEmbeddedCommand, TextStopsAtTheEndOfTheData)
{
    const CommandCase cases[] = {
        {"printer", "*PRINTER 27", false, "*PRINTER 27"},
        {"join", "*JOIN ", false, "*JOIN "},
        {"g", "*g \r\n", false, "*g \r\n"},
    };
    for (const CommandCase &c : cases) {
        Check(c);
        AfterStar r(c.body);
        EXPECT_EQ(r.Read(), 1);
        EXPECT_EQ(InputGetByte(r.f.handle), kEndOfData);
        EXPECT_EQ(InputGetByte(r.f.handle), kEndOfData);
        EXPECT_EQ(r.f.rec.Text(), c.passed);
    }
}

// A command that straddles two input blocks: the input goes back to a
// position in the block before.
TEST(ReadEmbeddedCommand, CommandAcrossInputBlocks)
{
    ScopedBufferUnits smallBlocks(1);
    for (const char *tail : {"*NEW PAGE*after", "*NEW PAGES*after"}) {
        std::string body(1020, 'x');
        body += tail;
        FilterInstance f(Bytes(body));
        f.State().input = f.handle;
        for (int i = 0; i <= 1020; ++i) {
            (void)InputGetByte(f.handle);
        }
        int16_t column = 0;
        bool command = std::strcmp(tail, "*NEW PAGE*after") == 0;
        EXPECT_EQ(ReadEmbeddedCommand(f.handle, &f.State(), &column), command ? 1 : 0) << tail;
        EXPECT_EQ(InputTell(f.handle), command ? 1030u : 1021u) << tail;
        EXPECT_EQ(InputGetByte(f.handle), command ? 'a' : 'N') << tail;
        EXPECT_EQ(column, command ? 10 : 0);
    }
}

// A page-break command whose keywords run into the next block: the page
// break reaches the host while the host's stream still stands after the
// keywords; only then does the input seek back for the command's text.
TEST(ReadEmbeddedCommand, PageBreakComesBeforeTheSeekBackForTheText)
{
    ScopedBufferUnits smallBlocks(1);
    std::string body(1020, 'x');
    body += "*NEW PAGE*after";
    FilterInstance f(Bytes(body));
    f.State().input = f.handle;
    for (int i = 0; i <= 1020; ++i) {
        (void)InputGetByte(f.handle);
    }

    struct Probe {
        MemoryStream *stream;
        int seeksBefore;
        int seeksAtPageBreak = -1;
    } probe{&f.stream, f.stream.seeks};
    VwSetSoRtn(VW_CB_CHAR, nullptr, f.proc);
    VwSetSoRtn(VW_CB_PAGE_BREAK,
               reinterpret_cast<VwRoutine>(+[](int32_t, uintptr_t user1, uintptr_t) {
                   auto *p = reinterpret_cast<Probe *>(user1);
                   p->seeksAtPageBreak = p->stream->seeks;
               }),
               f.proc);
    VwSetUser(reinterpret_cast<uintptr_t>(&probe), 0, f.proc);

    int16_t column = 0;
    EXPECT_EQ(ReadEmbeddedCommand(f.handle, &f.State(), &column), 1);
    EXPECT_EQ(probe.seeksAtPageBreak, probe.seeksBefore);
    EXPECT_EQ(f.stream.seeks, probe.seeksBefore + 1) << "one seek back to the opening '*'";
    EXPECT_EQ(InputTell(f.handle), 1030u);
}

// The body reader's side: on 0 it passes the '*' and reads on as text, so a
// later '*' starts a new attempt.
TEST(ReadEmbeddedCommand, AFailedAttemptLeavesTheBytesToTheBody)
{
    FilterInstance f(Bytes("2*3*NEW PAGE*."));
    f.State().input = f.handle;
    int16_t column = 0;
    for (uint16_t b = InputGetByte(f.handle); b != kEndOfData; b = InputGetByte(f.handle)) {
        if (b == '*' && ReadEmbeddedCommand(f.handle, &f.State(), &column) == 1) {
            continue;
        }
        f.rec.Add(trace::Char(b)); // as the body reader's own character call
        ++column;
    }
    EXPECT_EQ(f.rec.calls, Cat({Chars("2*3"), {kPageBreak}, Chars("*NEW PAGE*.")}))
        << Dump(f.rec.calls);
    EXPECT_EQ(column, 14);
}

} // namespace
} // namespace pfs::test
