#include "host/command_text.h"

#include <array>
#include <string>

namespace pfs::host {

namespace {

// The module's keyword table, in its order; each keyword holds the character
// that ends it.
constexpr std::array<std::u32string_view, 18> kKeywords = {
    U"N*", U"NEW ",    U"PAGE*", U"JUSTIFY ", U"JY ", U"YES*",  U"Y*", U"NO*",    U"PRINTER ",
    U"P ", U"CENTER*", U"C*",    U"GRAPH ",   U"G ",  U"JOIN ", U"J ", U"RIGHT*", U"R*",
};
enum Keyword : int { kNone = 0, kN = 1, kNew = 2, kPage = 3, kJustify = 4, kJy = 5 };
constexpr int kYes = 6, kY = 7, kNo = 8, kPrinter = 9, kP = 10, kCenter = 11, kC = 12, kGraph = 13,
              kG = 14, kJoin = 15, kJ = 16, kRight = 17, kR = 18;
constexpr size_t kMaxWord = 9;

// The bytes 1, 2, 3, 7 and 14, which end a word as no keyword, as the code
// page's screen glyphs show them (byte 0 shows as a space and cannot be told
// from one).
bool StopsKeyword(char32_t c)
{
    return c == U'\u263A' || c == U'\u263B' || c == U'\u2665' || c == U'\u2022' || c == U'\u266B';
}

// Reads one word at pos, as the module does: at most nine characters, lower
// case letters taken as upper case, ended after a space or '*'. Returns the
// keyword number and moves pos past the word.
int ReadKeyword(std::u32string_view text, size_t &pos)
{
    std::u32string word;
    while (word.size() < kMaxWord && pos < text.size()) {
        char32_t c = text[pos++];
        if (StopsKeyword(c)) {
            return kNone;
        }
        word += c >= U'a' && c <= U'z' ? c - 0x20 : c;
        if (c == U' ' || c == U'*') {
            break;
        }
    }
    for (size_t i = 0; i < kKeywords.size(); ++i) {
        if (word == kKeywords[i]) {
            return int(i + 1);
        }
    }
    return kNone;
}

enum class Kind { None, Text, PageBreak };

Kind Classify(std::u32string_view text, size_t pos)
{
    switch (ReadKeyword(text, pos)) {
    case kNone:
        return Kind::None;
    case kN:
        return Kind::PageBreak;
    case kNew:
        return ReadKeyword(text, pos) == kPage ? Kind::PageBreak : Kind::None;
    case kJustify:
    case kJy: {
        const int answer = ReadKeyword(text, pos);
        return answer == kN || answer == kYes || answer == kY || answer == kNo ? Kind::Text
                                                                               : Kind::None;
    }
    default:
        return Kind::Text;
    }
}

} // namespace

std::string_view CommandName(std::u32string_view command)
{
    size_t pos = command.empty() || command[0] != U'*' ? 0 : 1;
    switch (ReadKeyword(command, pos)) {
    case kN:
    case kNew:
        return "NEW PAGE";
    case kJustify:
    case kJy:
        return "JUSTIFY";
    case kPrinter:
    case kP:
        return "PRINTER";
    case kCenter:
    case kC:
        return "CENTER";
    case kGraph:
    case kG:
        return "GRAPH";
    case kJoin:
    case kJ:
        return "JOIN";
    case kRight:
    case kR:
        return "RIGHT";
    default:
        return "";
    }
}

std::vector<CommandSpan> FindCommands(std::u32string_view text, bool afterPageBreak)
{
    std::vector<CommandSpan> spans;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != U'*') {
            ++i;
            continue;
        }
        const Kind kind = Classify(text, i + 1);
        // A page-break command is one only where the module said so.
        const bool known =
            kind == Kind::Text || (kind == Kind::PageBreak && afterPageBreak && i == 0);
        const size_t close = known ? text.find(U'*', i + 1) : std::u32string_view::npos;
        if (close == std::u32string_view::npos) {
            ++i; // the '*' is text; a later one starts a new attempt
            continue;
        }
        spans.push_back(CommandSpan{i, close + 1, kind == Kind::PageBreak});
        i = close + 1;
    }
    return spans;
}

} // namespace pfs::host
