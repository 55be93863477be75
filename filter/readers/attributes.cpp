// Character attributes: the body readers decode five flags for every
// character; the host hears of them only as changes of state (property 8).
#include "readers/attributes.h"

#include "callbacks.h"

namespace {

struct AttrFlag {
    uint8_t flag;
    int32_t subcode;
};

// The full announcement at the start of a read goes bold first.
constexpr AttrFlag kAnnounceOrder[] = {
    {kAttrBold, VW_ATTR_BOLD},  {kAttrUnderline, VW_ATTR_UNDERLINE}, {kAttr04, VW_ATTR_FLAG_04},
    {kAttr08, VW_ATTR_FLAG_08}, {kAttr10, VW_ATTR_FLAG_10},
};

// Changes are announced in an order of their own, underline first.
constexpr AttrFlag kChangeOrder[] = {
    {kAttrUnderline, VW_ATTR_UNDERLINE}, {kAttr04, VW_ATTR_FLAG_04}, {kAttrBold, VW_ATTR_BOLD},
    {kAttr10, VW_ATTR_FLAG_10},          {kAttr08, VW_ATTR_FLAG_08},
};

} // namespace

void AnnounceAttributes(FilterState *state)
{
    for (const AttrFlag &a : kAnnounceOrder) {
        EmitAttribute(state, a.subcode, (state->charAttr & a.flag) != 0);
    }
}

void ApplyAttributeChanges(FilterState *state, uint8_t newFlags)
{
    for (const AttrFlag &a : kChangeOrder) {
        bool on = (newFlags & a.flag) != 0;
        if (on == ((state->charAttr & a.flag) != 0)) {
            continue;
        }
        state->charAttr =
            on ? uint8_t(state->charAttr | a.flag) : uint8_t(state->charAttr & ~a.flag);
        EmitAttribute(state, a.subcode, on);
    }
}
