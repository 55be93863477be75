// Delivery of the running header and footer lines. The texts stay in the
// document header and are read from there; each line becomes one paragraph
// of a sub-document (the header lines share one, the footer lines another).
// A stop asked for after a line leaves the sub-document open in hfPending,
// and the next read's first step closes it.
#include "readers/header_footer.h"

#include "callbacks.h"
#include "input/input_buffer.h"

namespace {

struct HfLine {
    uint16_t pending;  // its flag in hfPending
    uint16_t joinedBy; // the line 2 that joins its sub-document (0 for a line 2)
    int slot;          // its entry of hfTextPos and hfLen
    bool footer;
};

constexpr HfLine kLines[] = {
    {kHfHeader1, kHfHeader2, 0, false},
    {kHfHeader2, 0, 1, false},
    {kHfFooter1, kHfFooter2, 2, true},
    {kHfFooter2, 0, 3, true},
};

// Header and footer attributes know three of the five flags; 0x08 and 0x10
// are neither turned on nor off.
constexpr struct {
    uint8_t flag;
    int32_t subcode;
} kHfAttrs[] = {
    {kAttrBold, VW_ATTR_BOLD},
    {kAttrUnderline, VW_ATTR_UNDERLINE},
    {kAttr04, VW_ATTR_FLAG_04},
};

void SwitchHfAttributes(FilterState *state, bool on)
{
    for (const auto &a : kHfAttrs) {
        if ((state->hfAttr & a.flag) != 0) {
            EmitAttribute(state, a.subcode, on);
        }
    }
}

// Code 1 (left) and unknown codes give no call: the line keeps the left
// alignment that the body reader announced before the step.
void AnnounceHfAlignment(FilterState *state, uint8_t code)
{
    if (code == kHfAlignRight) {
        EmitAlignment(state, VW_ALIGN_RIGHT);
    } else if (code == kHfAlignCenter) {
        EmitAlignment(state, VW_ALIGN_CENTER);
    }
}

void BeginSubdoc(FilterState *state)
{
    EmitSubdocBegin(state, state->subdocCount);
    state->subdocCount += 1;
}

const HfLine *FirstPendingLine(uint16_t pending)
{
    for (const HfLine &line : kLines) {
        if ((pending & line.pending) != 0) {
            return &line;
        }
    }
    return nullptr;
}

} // namespace

uint16_t HeaderFooterStep(FilterState *state)
{
    InputBuffer *input = state->input;
    uint32_t resumeAt = InputTell(input);

    if ((state->hfPending & kHfOpenSubdoc) != 0) {
        state->hfPending &= uint16_t(~kHfOpenSubdoc);
        CloseHeaderFooter(state);
        return 1;
    }

    const HfLine *line = FirstPendingLine(state->hfPending);
    if (line == nullptr) {
        // Bits that name no line (only a damaged restored block holds them)
        // would keep the body reader calling forever: drop them.
        state->hfPending = 0;
        return 1;
    }
    state->hfAttr = line->footer ? state->footerAttr : state->headerAttr;
    uint8_t align = line->footer ? state->footerAlign : state->headerAlign;

    if (line->joinedBy != 0) {
        state->inHeaderFooter = 1;
        BeginSubdoc(state);
    } else if (state->inHeaderFooter == 0) {
        BeginSubdoc(state);
    }

    (void)InputSeek(input, state->hfTextPos[line->slot]);
    SwitchHfAttributes(state, true);
    AnnounceHfAlignment(state, align);
    // The text is passed as stored, without decoding; bytes beyond the end
    // of the data arrive as the end-of-data value.
    for (int i = 0; i < state->hfLen[line->slot]; ++i) {
        EmitChar(state, InputGetByte(input));
    }
    (void)InputSeek(input, resumeAt);

    state->hfPending &= uint16_t(~line->pending);
    if (EmitParagraphEndStops(state)) {
        state->hfPending |= kHfOpenSubdoc;
        return 0;
    }
    if ((state->hfPending & line->joinedBy) != 0) {
        return 1; // line 2 joins this sub-document
    }
    CloseHeaderFooter(state);
    return 1;
}

void CloseHeaderFooter(FilterState *state)
{
    state->inHeaderFooter = 0;
    SwitchHfAttributes(state, false);
    EmitSubdocEnd(state);
}
