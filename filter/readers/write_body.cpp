// The body reader of PFS: Write A and B and IBM Writing Assistant. Their
// bodies hold the text line by line, each line ended by byte 13, with no
// mark of their own for a paragraph end. Paragraphs are rebuilt from the
// lines: a line end after which the next line's first word would not have
// fitted within the right margin was a word wrap and becomes a space; any
// other line end ends the paragraph. Leading spaces become the paragraph's
// indentation instead of characters.
//
// A read stops only right after a paragraph end, where the per-line counters
// stand at their starting values, so nothing but the filter state and the
// input position must survive a stop.
#include "callbacks.h"
#include "readers/attributes.h"
#include "readers/body_readers.h"
#include "readers/embedded_command.h"
#include "readers/read_start.h"
#include "readers/write_chars.h"

namespace {

constexpr uint16_t kPageMark = 12;
constexpr uint16_t kLineEnd = 13;
constexpr uint16_t kDocumentEnd = 14;

// Bytes 15 to 255: neither page mark, line end, document end nor the end
// of the data.
inline bool IsPlainWriteByte(uint16_t b)
{
    return uint16_t(b - (kDocumentEnd + 1)) <= 255 - (kDocumentEnd + 1);
}

// Counters of one read; they start afresh at every read.
struct WriteLine {
    int16_t column = 0;      // column of the next character
    int16_t leading = 0;     // spaces before the line's first other character
    int16_t firstIndent = 0; // leading spaces of the paragraph's first line
    // Side by side: every character other than a space clears both in one store.
    bool lineStart = true; // nothing but spaces seen on the line yet
    bool lastWasSpace = false;
    bool firstLine = true; // the line is the first of its paragraph
    bool fits = true;
};

void StartLine(WriteLine &line, const FilterState *state)
{
    line.column = state->leftMargin;
    line.leading = 0;
    line.lineStart = true;
    line.lastWasSpace = false;
    line.fits = true;
}

// The data ended before byte 14: the host learns it through the data error,
// and the document ends as byte 14 would end it.
void EndOfDataReached(FilterState *state)
{
    EmitDataError(state, VW_DATA_ERROR_TEXT_LINE);
    EmitDocumentEnd(state);
}

void EmitSpaces(FilterState *state, int16_t count)
{
    for (int16_t i = 0; i < count; ++i) {
        EmitChar(state, ' ');
    }
}

enum class LineEndResult { kGoOn, kStop };

// A byte 13: soft (a word wrap, a space) or hard (a paragraph end).
LineEndResult HandleLineEnd(FilterState *state, InputBuffer *input, WriteLine &line)
{
    if (state->skipLineEnd != 0) {
        state->skipLineEnd = 0;
        return LineEndResult::kGoOn;
    }
    if (line.lineStart) {
        // A line of nothing but spaces passes them on as characters.
        line.column = 0;
        if (line.leading > 0) {
            line.column = line.leading;
            EmitSpaces(state, line.leading);
        }
        line.leading = 0;
    }
    if (line.column != line.leading) {
        NextWordFits(input, line.column, &line.fits, state);
        if (!line.fits) {
            if (!line.lastWasSpace) {
                EmitChar(state, ' ');
            }
            line.firstLine = false;
            StartLine(line, state);
            return LineEndResult::kGoOn;
        }
    }
    if (line.lineStart) {
        line.firstIndent = 0;
        line.leading = 0;
    } else if (line.firstIndent > 0 || line.leading > 0) {
        EmitIndent(state, line.leading, line.firstIndent);
    }
    if (EmitParagraphEndStops(state)) {
        return LineEndResult::kStop;
    }
    if (line.firstIndent > 0 || line.leading > 0) {
        EmitIndent(state, 0, 0);
        line.firstIndent = 0;
    }
    line.firstLine = true;
    StartLine(line, state);
    return LineEndResult::kGoOn;
}

// A decoded character: its attributes, then the character; spaces at the
// start of a line are counted, not passed.
inline void HandleChar(FilterState *state, InputBuffer *input, WriteLine &line, WriteChar c)
{
    ChangeAttributes(state, c.attr);
    // Letters and digits lie above both characters of interest here: one
    // test lets them by.
    if (c.ch <= '*') {
        if (c.ch == ' ') {
            line.lastWasSpace = true;
            if (line.lineStart) {
                ++line.leading;
                if (line.firstLine) {
                    ++line.firstIndent;
                }
            } else {
                EmitChar(state, ' ');
            }
            ++line.column;
            return;
        }
        line.lastWasSpace = false;
        line.lineStart = false;
        if (c.ch == '*' && ReadEmbeddedCommand(input, state, &line.column) != 0) {
            return;
        }
    } else {
        line.lastWasSpace = false;
        line.lineStart = false;
    }
    EmitChar(state, c.ch);
    ++line.column;
}

// A byte below the lead bytes as the character it stands for.
template <bool kWritingAssistant> inline uint8_t PlainChar(uint16_t b)
{
    return kWritingAssistant ? TranslateIbmChar(uint8_t(b)) : uint8_t(b);
}

// The lines of one read. The variant is a template argument so that the
// loop run for every character holds no test of it.
template <bool kWritingAssistant> void ReadWriteLines(FilterState *state, InputBuffer *input)
{
    WriteLine line;
    StartLine(line, state);

    for (;;) {
        uint16_t b = InputGetByte(input);
        // The common byte, a character without attributes (15 up to the
        // lead bytes), takes one test.
        if (b > kDocumentEnd && !IsWriteLeadByte(b, kWritingAssistant)) {
            HandleChar(state, input, line, WriteChar{PlainChar<kWritingAssistant>(b), 0});
            continue;
        }
        // No byte from 15 to 255 is one of the four special values.
        if (!IsPlainWriteByte(b)) {
            if (b == kEndOfData) {
                EndOfDataReached(state);
                return;
            }
            if (b == kPageMark) {
                continue;
            }
            if (b == kLineEnd) {
                if (HandleLineEnd(state, input, line) == LineEndResult::kStop) {
                    return;
                }
                continue;
            }
            if (b == kDocumentEnd) {
                EmitDocumentEnd(state);
                return;
            }
        }

        if (!IsWriteLeadByte(b, kWritingAssistant)) {
            HandleChar(state, input, line, WriteChar{PlainChar<kWritingAssistant>(b), 0});
            continue;
        }
        uint16_t second = InputGetByte(input);
        if (second == kEndOfData) {
            // The character whose attribute byte is missing is not passed.
            EndOfDataReached(state);
            return;
        }
        WriteChar c = kWritingAssistant ? DecodeIbmPair(uint8_t(b), uint8_t(second))
                                        : DecodeWritePair(uint8_t(b), uint8_t(second));
        if (kWritingAssistant) {
            c.ch = TranslateIbmChar(c.ch);
        }
        HandleChar(state, input, line, c);
    }
}

} // namespace

void ReadWriteBody(FilterState *state, InputBuffer *input)
{
    state->input = input;
    if (!StartBodyRead(state)) {
        return;
    }
    if (state->variant == kVariantIbmWritingAssistant) {
        ReadWriteLines<true>(state, input);
    } else {
        ReadWriteLines<false>(state, input);
    }
}

void NextWordFits(InputBuffer *input, int16_t column, bool *fits, FilterState *state)
{
    const uint32_t back = InputTell(input);
    // The word is read to its end, as far as the host's stream is concerned
    // too, also when it is already known to be too long.
    const int32_t room = int32_t(state->rightMargin) - int32_t(column);
    int32_t length = 0;
    for (;;) {
        uint16_t b = InputGetByte(input);
        // Most bytes of a word are characters between the space and the
        // lead bytes: one test counts them.
        if (b > ' ' && b < 0x80) {
            ++length;
            continue;
        }
        if (b == kLineEnd || b == kDocumentEnd || b == kEndOfData) {
            break;
        }
        if (b == ' ') {
            if (length > 0) {
                break;
            }
            continue;
        }
        if (b >= 0x80 && InputGetByte(input) == kEndOfData) {
            ++length;
            break;
        }
        ++length;
    }
    (void)InputSeek(input, back);
    if (length > 0 && length > room) {
        *fits = false;
    }
}
