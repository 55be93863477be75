// The First Choice 2.0 body: text line by line, each line ended by byte 0x0C
// (single spacing) or 0x0D (double spacing), and byte 0x0E at the end. There
// is no paragraph mark: a line end after which the next line's first word
// would not have fitted within the right margin is a word wrap and becomes
// a space; any other line end ends the paragraph.
#include "readers/body_readers.h"
#include "readers/fc_line.h"

namespace {

constexpr uint16_t kLineEndSingle = 0x0C;
constexpr uint16_t kLineEndDouble = 0x0D;
constexpr uint16_t kDocumentEnd = 0x0E;

inline bool IsPlainFc2Byte(uint16_t b)
{
    return uint16_t(b - (kDocumentEnd + 1)) <= 0xFF - (kDocumentEnd + 1);
}

bool EndsLookahead(uint16_t b)
{
    return b == kLineEndSingle || b == kLineEndDouble || b == kDocumentEnd || b == kEndOfData;
}

} // namespace

void ReadFc2Body(FilterState *state, InputBuffer *input)
{
    FcLine line;
    if (!FcBeginRead(state, input, &line)) {
        return;
    }
    for (;;) {
        uint16_t b = InputGetByte(input);
        // The common byte, a character without attributes (0x0F up to the
        // lead bytes), takes one test.
        if (b > kDocumentEnd && b < kFcLeadMin) {
            FcHandlePlainByte(state, input, &line, b);
            continue;
        }
        // None of the line ends, the end byte and the end of the data lies
        // from 0x0F to 0xFF: what is left of that range are lead bytes.
        if (IsPlainFc2Byte(b)) {
            FcCharacter ch;
            if (!FcReadCharacter(input, b, &ch)) {
                FcEndAtEndOfData(state);
                return;
            }
            FcHandleCharacter(state, input, &line, ch);
            continue;
        }
        if (b == kLineEndSingle || b == kLineEndDouble) {
            EmitLineSpacing(state, b == kLineEndSingle ? 240 : 480);
            // A line of nothing but spaces (with margin 0) always ends its
            // paragraph; any other is judged by the next line's first word.
            if (line.column != line.leadingSpaces) {
                bool fits = true;
                FcNextWordFits(input, line.column, &fits, state);
                if (!fits) {
                    if (!line.lastWasSpace) {
                        EmitChar(state, kFcSpace);
                    }
                    line.firstLine = false;
                    FcStartLine(&line, state);
                    continue;
                }
            }
            if (FcEndParagraph(state, &line)) {
                return;
            }
            continue;
        }
        if (b == kDocumentEnd) {
            EmitDocumentEnd(state);
            return;
        }
        FcCharacter ch;
        if (b == kEndOfData || !FcReadCharacter(input, b, &ch)) {
            // The body lacks its end byte: say so, and end the document
            // rather than read the end-of-data value as a lead byte.
            FcEndAtEndOfData(state);
            return;
        }
        FcHandleCharacter(state, input, &line, ch);
    }
}

void FcNextWordFits(InputBuffer *input, int16_t column, bool *fits, FilterState *state)
{
    uint32_t start = InputTell(input);
    int32_t wordLength = 0;
    for (;;) {
        uint16_t b = InputGetByte(input);
        // Most bytes of a word are characters between the space and the
        // lead bytes: one test counts them.
        if (b > kFcSpace && b < kFcLeadMin) {
            ++wordLength;
            continue;
        }
        if (EndsLookahead(b)) {
            break;
        }
        uint16_t code = b;
        if (b >= kFcLeadMin) {
            // The attribute byte, then one more for as long as the byte just
            // taken has bit 0x40; the end of the data (all bits set) stops it.
            uint16_t attr = InputGetByte(input);
            uint16_t taken = attr;
            while (taken != kEndOfData && (taken & kFcAttrSecondByte) != 0) {
                taken = InputGetByte(input);
            }
            if (taken == kEndOfData) {
                break;
            }
            code = FcLeadCharacter(b, attr);
        }
        if (code == kFcSpace) {
            if (wordLength > 0) {
                break;
            }
            continue;
        }
        ++wordLength;
    }
    (void)InputSeek(input, start);
    if (wordLength > 0 && int32_t(column) + wordLength > state->rightMargin) {
        *fits = false;
    }
}
