// Commands written between asterisks in the body text (*NEW PAGE*,
// *JUSTIFY YES*, ...). A recognised command is passed to the host as the
// characters it is stored as, the page break announced first; anything else
// leaves the input after the '*' for the body reader to pass on as text.
#include "readers/embedded_command.h"

#include "callbacks.h"

namespace {

// Each keyword holds the byte that ends it; the order gives the numbers.
constexpr const char *kKeywords[] = {
    "N*", "NEW ",    "PAGE*", "JUSTIFY ", "JY ", "YES*",  "Y*", "NO*",    "PRINTER ",
    "P ", "CENTER*", "C*",    "GRAPH ",   "G ",  "JOIN ", "J ", "RIGHT*", "R*",
};
static_assert(sizeof kKeywords / sizeof kKeywords[0] == 18);

enum Keyword : uint16_t {
    kNoKeyword = 0,
    kKwN = 1,
    kKwNew = 2,
    kKwPage = 3,
    kKwJustify = 4,
    kKwJy = 5,
    kKwYes = 6,
    kKwY = 7,
    kKwNo = 8,
};

constexpr int kMaxWordBytes = kKeywordBufferSize - 1;

// Bytes that end a word as no keyword at all, in every variant.
bool StopsKeyword(uint16_t b)
{
    return b == 0 || b == 1 || b == 2 || b == 3 || b == 7 || b == 14;
}

// Byte for byte up to and including the terminating zero. Written out: the
// module imports no string routine from the C library.
bool SameWord(const uint8_t *word, const char *keyword)
{
    for (int i = 0;; ++i) {
        if (word[i] != uint8_t(keyword[i])) {
            return false;
        }
        if (word[i] == 0) {
            return true;
        }
    }
}

enum class Command { kNone, kText, kPageBreak };

Command ClassifyCommand(InputBuffer *input, uint8_t *word)
{
    uint16_t first = ReadKeyword(input, word);
    switch (first) {
    case kNoKeyword:
        return Command::kNone;
    case kKwN:
        return Command::kPageBreak;
    case kKwNew:
        return ReadKeyword(input, word) == kKwPage ? Command::kPageBreak : Command::kNone;
    case kKwJustify:
    case kKwJy: {
        uint16_t second = ReadKeyword(input, word);
        bool answer = second == kKwN || second == kKwYes || second == kKwY || second == kKwNo;
        return answer ? Command::kText : Command::kNone;
    }
    default:
        return Command::kText;
    }
}

void Pass(FilterState *state, int16_t *column, uint16_t ch)
{
    EmitChar(state, ch);
    *column = int16_t(*column + 1);
}

} // namespace

uint16_t ReadKeyword(InputBuffer *input, uint8_t word[kKeywordBufferSize])
{
    int n = 0;
    while (n < kMaxWordBytes) {
        uint16_t b = InputGetByte(input);
        if (StopsKeyword(b)) {
            word[n] = 0;
            return kNoKeyword;
        }
        if (b == kEndOfData) {
            word[n++] = 0xFF;
        } else if (b >= 'a' && b <= 'z') {
            word[n++] = uint8_t(b - 0x20);
        } else {
            word[n++] = uint8_t(b);
        }
        if (b == ' ' || b == '*') {
            break;
        }
    }
    word[n] = 0;
    for (uint16_t i = 0; i < sizeof kKeywords / sizeof kKeywords[0]; ++i) {
        if (SameWord(word, kKeywords[i])) {
            return uint16_t(i + 1);
        }
    }
    return kNoKeyword;
}

uint16_t ReadEmbeddedCommand(InputBuffer *input, FilterState *state, int16_t *column)
{
    uint32_t afterStar = InputTell(input);
    uint8_t word[kKeywordBufferSize];
    Command command = ClassifyCommand(input, word);
    if (command == Command::kNone) {
        (void)InputSeek(input, afterStar);
        return 0;
    }
    // The page break reaches the host before the input goes back for the
    // command's text.
    if (command == Command::kPageBreak) {
        EmitPageBreak(state);
    }
    (void)InputSeek(input, afterStar);
    // The text from the opening '*' to the next one, as stored. Commands
    // whose last keyword ends with a space run on to that '*' over whatever
    // lies between. The end of the data ends the text too: the body reader
    // then meets the end itself.
    Pass(state, column, '*');
    for (;;) {
        uint16_t b = InputGetByte(input);
        if (b == kEndOfData) {
            break;
        }
        Pass(state, column, b);
        if (b == '*') {
            break;
        }
    }
    return 1;
}
