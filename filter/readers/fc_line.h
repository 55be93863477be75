// What the First Choice 2.0 and 3.0 readers share beyond the character
// bytes: the start of a read, the handling of one decoded character within
// its line (leading spaces become indentation), and the paragraph end.
#ifndef PFSFILTER_READERS_FC_LINE_H
#define PFSFILTER_READERS_FC_LINE_H

#include "callbacks.h"
#include "readers/attributes.h"
#include "readers/embedded_command.h"
#include "readers/fc_character.h"
#include "readers/read_start.h"

#include <cstdint>

inline constexpr uint16_t kFcSpace = 0x20;
inline constexpr uint16_t kFcStar = 0x2A;

// Counters of one read. A read stops only right after a paragraph end, where
// they stand at their starting values, so none of them is saved.
struct FcLine {
    int16_t column;          // column of the next character
    int16_t leadingSpaces;   // spaces before the first other character of the line
    int16_t firstLineIndent; // leading spaces of the paragraph's first line
    bool lineStart;          // nothing but spaces seen on the line yet
    bool lastWasSpace;       // the last character handled was a space
    bool firstLine;          // the line is the first of its paragraph
};

inline void FcStartLine(FcLine *line, const FilterState *state)
{
    line->column = state->leftMargin;
    line->leadingSpaces = 0;
    line->lineStart = true;
    line->lastWasSpace = false;
}

inline void FcStartParagraph(FcLine *line, const FilterState *state)
{
    line->firstLineIndent = 0;
    line->firstLine = true;
    FcStartLine(line, state);
}

// The calls that open every read: attributes, whatever header and footer
// lines are pending, left alignment without indentation, the start value and
// single spacing. False when the host asked to stop in the header/footer
// phase; the read ends then.
[[nodiscard]] inline bool FcBeginRead(FilterState *state, InputBuffer *input, FcLine *line)
{
    state->input = input;
    if (!StartBodyRead(state)) {
        return false;
    }
    FcStartParagraph(line, state);
    return true;
}

// One decoded character of a text line: its attributes first, then the
// character. Spaces at the start of a line are counted, not passed. Only a
// character with a lead byte can be the text space (0xFF): kLead false
// spares a character below 0x80 that test.
template <bool kLead = true>
inline void
FcHandleCharacter(FilterState *state, InputBuffer *input, FcLine *line, const FcCharacter &ch)
{
    ChangeAttributes(state, ch.flags);
    // Letters and digits lie above both characters of interest here: one
    // test lets them by.
    if (ch.code <= kFcStar) {
        if (ch.code == kFcSpace) {
            line->lastWasSpace = true;
            if (line->lineStart) {
                line->leadingSpaces = int16_t(line->leadingSpaces + 1);
                if (line->firstLine) {
                    line->firstLineIndent = int16_t(line->firstLineIndent + 1);
                }
            } else {
                EmitChar(state, kFcSpace);
            }
            line->column = int16_t(line->column + 1);
            return;
        }
        line->lastWasSpace = false;
        line->lineStart = false;
        if (ch.code == kFcStar && ReadEmbeddedCommand(input, state, &line->column) != 0) {
            return;
        }
    } else {
        line->lastWasSpace = false;
        line->lineStart = false;
    }
    EmitChar(state, kLead && ch.code == kFcTextSpaceChar ? kFcSpace : ch.code);
    line->column = int16_t(line->column + 1);
}

// A byte below 0x80 that is no control byte of the body: a character
// without attributes.
inline void FcHandlePlainByte(FilterState *state, InputBuffer *input, FcLine *line, uint16_t b)
{
    FcHandleCharacter<false>(state, input, line, FcCharacter{b, 0});
}

// A paragraph end: the indentation gathered, the break, and a fresh
// paragraph. True when the host asked to stop there; the read ends at once,
// and the next one starts with the indentation reset.
[[nodiscard]] inline bool FcEndParagraph(FilterState *state, FcLine *line)
{
    bool indented = line->firstLineIndent > 0 || line->leadingSpaces > 0;
    if (indented) {
        EmitIndent(state, line->leadingSpaces, line->firstLineIndent);
    }
    if (EmitParagraphEndStops(state)) {
        return true;
    }
    if (indented) {
        EmitIndent(state, 0, 0);
    }
    FcStartParagraph(line, state);
    return false;
}

// The data ended where the document's end byte was still due: the host
// learns it through the data-error callback, and the document ends as at
// the end byte.
inline void FcEndAtEndOfData(FilterState *state)
{
    EmitDataError(state, VW_DATA_ERROR_TEXT_LINE);
    EmitDocumentEnd(state);
}

#endif
