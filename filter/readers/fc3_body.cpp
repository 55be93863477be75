// The First Choice 3.0 body: lines that each begin with a line header and
// end with byte 0x0D, and byte 0x0E at the end. The header says whether the
// line ends a paragraph, and marks ruler lines (new margins and tab stops)
// and page-break lines.
#include "readers/body_readers.h"
#include "readers/fc3_line_kind.h"
#include "readers/fc_line.h"

namespace {

// Skips the rest of a page-break line, its 0x0D included. False when the
// data ended first.
bool SkipPageBreakLine(InputBuffer *input)
{
    for (;;) {
        uint16_t b = InputGetByte(input);
        if (b == kFc3LineEnd) {
            return true;
        }
        if (b == kEndOfData) {
            return false;
        }
    }
}

} // namespace

void ReadFc3Body(FilterState *state, InputBuffer *input)
{
    FcLine line;
    if (!FcBeginRead(state, input, &line)) {
        return;
    }
    for (;;) {
        FcStartLine(&line, state);

        // The line header.
        uint16_t first = InputGetByte(input);
        if (first == kFc3DocumentEnd) {
            EmitDocumentEnd(state);
            return;
        }
        if (first == kEndOfData) {
            FcEndAtEndOfData(state);
            return;
        }
        if (IsFc3RulerLine(first)) {
            // A ruler line that the data cuts short is met again as the end
            // of the data where the next line header is due.
            ReadFc3Ruler(input, state);
            continue;
        }
        uint16_t last = first;
        int headerLength = 1;
        while ((last & kFc3HeaderGoesOn) != 0) {
            last = InputGetByte(input);
            if (last == kEndOfData) {
                FcEndAtEndOfData(state);
                return;
            }
            ++headerLength;
        }
        if (IsFc3PageBreakLine(first)) {
            EmitPageBreak(state);
            if (!SkipPageBreakLine(input)) {
                FcEndAtEndOfData(state);
                return;
            }
            continue;
        }
        bool endsParagraph = headerLength == 2 && (last & kFc3ParagraphEnd) != 0;

        // The text of the line, through its 0x0D.
        for (;;) {
            uint16_t b = InputGetByte(input);
            // One test lets the common byte by: neither end byte nor the end
            // of the data lies above them and below the lead bytes.
            if (b > kFc3DocumentEnd && b < kFcLeadMin) {
                FcHandlePlainByte(state, input, &line, b);
                continue;
            }
            if (b == kFc3LineEnd) {
                break;
            }
            if (b == kFc3DocumentEnd) {
                EmitDocumentEnd(state);
                return;
            }
            FcCharacter ch;
            if (b == kEndOfData || !FcReadCharacter(input, b, &ch)) {
                // Inside a text line the data error is all the host gets.
                EmitDataError(state, VW_DATA_ERROR_TEXT_LINE);
                return;
            }
            FcHandleCharacter(state, input, &line, ch);
        }

        line.firstLine = false;
        if (!endsParagraph) {
            // A wrapped line: its end is a space, unless the line already
            // ends with one after other text.
            if (!line.lastWasSpace || line.lineStart) {
                EmitChar(state, kFcSpace);
            }
            continue;
        }
        if (FcEndParagraph(state, &line)) {
            return;
        }
    }
}
