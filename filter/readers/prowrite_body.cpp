// The body reader of Professional Write 1 and 2. Each line begins with a
// line code (0 to 3) that says whether the line ends a paragraph and may set
// the line spacing; the next line's code ends the line and is read again as
// that line's code. Characters take one byte, or two with attributes. Byte 7
// introduces a record, byte 12 is ignored, byte 14 ends the document. Line
// code 2 drives a suppression state (pwHide) under which the text of a line
// that continues a code-2 line is dropped.
//
// A read stops only right after a paragraph end, with the input on the line
// code that ended it, so nothing but the filter state and the input position
// must survive a stop.
#include "callbacks.h"
#include "open/record.h"
#include "readers/attributes.h"
#include "readers/body_readers.h"
#include "readers/embedded_command.h"
#include "readers/read_start.h"

namespace {

constexpr uint16_t kCodeJoined = 0;        // the line goes on in the next one
constexpr uint16_t kCodeParagraph = 1;     // ends a paragraph, single spacing
constexpr uint16_t kCodeSuppress = 2;      // drives pwHide
constexpr uint16_t kCodeParagraphWide = 3; // ends a paragraph, double spacing
constexpr uint16_t kRecordIntro = 7;
constexpr uint16_t kPageMark = 12;
constexpr uint16_t kDocumentEnd = 14;
constexpr uint8_t kWideSpace = 0xFF; // passed as a space, counts as text

constexpr int32_t kDoubleSpacing = 2 * VW_TWIPS_PER_LINE;

// pwHide values.
constexpr uint8_t kShown = 0;
constexpr uint8_t kShownAfterCode2 = 1;
constexpr uint8_t kDropping = 2;

enum class LineMode {
    kLeading,     // from the start of the line
    kAfterRecord, // a record came while leading: spaces pass, still no text
    kText,        // a character other than a space was handled
};

// Counters of one read; they start afresh at every read.
struct ProWriteLine {
    LineMode mode = LineMode::kLeading;
    int16_t leading = 0;     // spaces counted, not passed, at the line start
    int16_t firstIndent = 0; // leading spaces of the paragraph's first line
    int16_t column = 0;      // only for the embedded commands
    bool firstLine = true;
    bool endsParagraph = false;
};

// The data ended before byte 14: the host learns it through the data error,
// and the document ends as byte 14 would end it.
void EndOfDataReached(FilterState *state)
{
    EmitDataError(state, VW_DATA_ERROR_ATTRIBUTE);
    EmitDocumentEnd(state);
}

enum class Step { kGoOn, kLineEnd, kDocumentEnd };

// Where a line starts: its code, or no code (the byte is left for the line's
// content).
Step StartLine(FilterState *state, InputBuffer *input, ProWriteLine &line)
{
    line.mode = LineMode::kLeading;
    line.leading = 0;
    line.endsParagraph = false;
    line.column = state->leftMargin;

    uint16_t b = InputGetByte(input);
    switch (b) {
    case kEndOfData:
        EndOfDataReached(state);
        return Step::kDocumentEnd;
    case kCodeJoined:
        state->pwHide = kShown;
        break;
    case kCodeParagraph:
        EmitLineSpacing(state, VW_TWIPS_PER_LINE);
        state->pwHide = kShown;
        line.endsParagraph = true;
        break;
    case kCodeSuppress:
        state->pwHide = state->pwHide == kShownAfterCode2 ? kDropping : kShownAfterCode2;
        break;
    case kCodeParagraphWide:
        EmitLineSpacing(state, kDoubleSpacing);
        state->pwHide = kShown;
        line.endsParagraph = true;
        break;
    default:
        InputUngetByte(input);
        break;
    }
    return Step::kGoOn;
}

// A character of the line. Only a two-byte character can be the wide
// space (0xFF), so the one-byte path is spared that test.
template <bool kTwoByte>
inline void
HandleChar(FilterState *state, InputBuffer *input, ProWriteLine &line, uint8_t ch, uint8_t attr)
{
    ChangeAttributes(state, attr);
    if (state->pwHide == kDropping) {
        return;
    }
    // Letters and digits lie above both characters of interest here: one
    // test lets them by.
    if (ch <= '*') {
        if (ch == ' ') {
            if (line.mode == LineMode::kLeading) {
                ++line.leading;
                if (line.firstLine) {
                    ++line.firstIndent;
                }
            } else {
                EmitChar(state, ' ');
                ++line.column;
            }
            return;
        }
        line.mode = LineMode::kText;
        if (ch == '*' && ReadEmbeddedCommand(input, state, &line.column) != 0) {
            return; // passed as text, the column advanced by the command
        }
    }
    line.mode = LineMode::kText;
    EmitChar(state, kTwoByte && ch == kWideSpace ? uint16_t(' ') : uint16_t(ch));
    ++line.column;
}

// A line code, record, page mark, document end or the end of the data:
// every byte below 15 and kEndOfData. Bytes 4 to 6, 8 to 11 and 13 are
// characters (kGoOn with handled false).
Step ControlByte(
    FilterState *state, InputBuffer *input, ProWriteLine &line, uint16_t b, bool &handled)
{
    handled = true;
    switch (b) {
    case kEndOfData:
        EndOfDataReached(state);
        return Step::kDocumentEnd;
    case kCodeJoined:
        InputUngetByte(input);
        return Step::kLineEnd;
    case kCodeParagraph:
        EmitLineSpacing(state, VW_TWIPS_PER_LINE);
        InputUngetByte(input);
        return Step::kLineEnd;
    case kCodeParagraphWide:
        EmitLineSpacing(state, kDoubleSpacing);
        [[fallthrough]];
    case kCodeSuppress:
        // After a code-2 line a further code 2 or 3 does not end the line:
        // what follows is dropped as part of it.
        if (state->pwHide == kShownAfterCode2) {
            state->pwHide = kDropping;
            return Step::kGoOn;
        }
        InputUngetByte(input);
        return Step::kLineEnd;
    case kRecordIntro:
        ReadRecord(state);
        if (line.mode == LineMode::kLeading) {
            line.mode = LineMode::kAfterRecord;
        }
        return Step::kGoOn;
    case kPageMark:
        return Step::kGoOn;
    case kDocumentEnd:
        EmitDocumentEnd(state);
        return Step::kDocumentEnd;
    default:
        handled = false;
        return Step::kGoOn;
    }
}

// One byte of a line's content. A byte that ends the line is left unread,
// to be read again as the next line's code.
inline Step ContentByte(FilterState *state, InputBuffer *input, ProWriteLine &line)
{
    uint16_t b = InputGetByte(input);
    // The common byte, a character without attributes (15 up to the lead
    // bytes), takes one test.
    if (b > kDocumentEnd && b < 0x80) {
        HandleChar<false>(state, input, line, uint8_t(b), 0);
        return Step::kGoOn;
    }
    // None of the codes lies from 15 to 255.
    if (uint16_t(b - (kDocumentEnd + 1)) > 255 - (kDocumentEnd + 1)) {
        bool handled = false;
        const Step step = ControlByte(state, input, line, b, handled);
        if (handled) {
            return step;
        }
    }
    if (b < 0x80) {
        HandleChar<false>(state, input, line, uint8_t(b), 0);
        return Step::kGoOn;
    }
    uint16_t second = InputGetByte(input);
    if (second == kEndOfData) {
        // The character whose attribute byte is missing is not passed.
        EndOfDataReached(state);
        return Step::kDocumentEnd;
    }
    const uint8_t ch = (second & 0x40) != 0 ? uint8_t(b) : uint8_t(b & 0x7F);
    HandleChar<true>(state, input, line, ch, uint8_t(second & kAttrMask));
    return Step::kGoOn;
}

// The byte that ended the line is still unread. True when the host asked to
// stop at the paragraph end.
bool HandleLineEnd(FilterState *state, ProWriteLine &line)
{
    if (line.mode != LineMode::kText) {
        // Only spaces and records: the spaces pass, and the line ends a
        // paragraph whatever its code.
        for (int16_t i = 0; i < line.leading; ++i) {
            EmitChar(state, ' ');
        }
        line.leading = 0;
        line.endsParagraph = true;
    } else if (!line.endsParagraph) {
        EmitChar(state, ' ');
    }
    line.firstLine = false;
    if (!line.endsParagraph) {
        return false;
    }
    if (line.mode != LineMode::kText) {
        line.leading = 0;
        line.firstIndent = 0;
    }
    if (line.firstIndent > 0 || line.leading > 0) {
        EmitIndent(state, line.leading, line.firstIndent);
        state->lastIndent = line.leading;
    } else if (state->lastIndent != 0) {
        EmitIndent(state, 0, 0);
        state->lastIndent = 0;
    }
    if (EmitParagraphEndStops(state)) {
        return true;
    }
    line.firstLine = true;
    line.firstIndent = 0;
    return false;
}

} // namespace

void ReadProWriteBody(FilterState *state, InputBuffer *input)
{
    state->input = input;
    if (!StartBodyRead(state)) {
        return;
    }
    ProWriteLine line;
    for (;;) {
        if (StartLine(state, input, line) == Step::kDocumentEnd) {
            return;
        }
        Step step;
        do {
            step = ContentByte(state, input, line);
        } while (step == Step::kGoOn);
        if (step == Step::kDocumentEnd) {
            return;
        }
        if (HandleLineEnd(state, line)) {
            return;
        }
    }
}
