// The tab table reaches the host as property 21, one tab-stop record per
// stop, and property 23.
#include "open/tab_stops.h"

#include "callbacks.h"

namespace {
constexpr int kTabsAnnounced = 30;
} // namespace

void EmitTabStops(FilterState *state)
{
    EmitProperty(state, VW_PROP_TABS_BEGIN, 0, 0, 0);
    // The host takes the first 30 stops of the table, in its order.
    for (int i = 0; i < state->tabCount && i < kTabsAnnounced; ++i) {
        TabStopRec stop{};
        if (state->tabKind[i] == kTabKindDecimal) {
            stop.kind = VW_TAB_DECIMAL;
            stop.alignChar = '.';
        } else {
            stop.kind = VW_TAB_LEFT;
            stop.alignChar = 0;
        }
        stop.reserved = 0;
        stop.position = int32_t(state->tabPos[i]) * VW_TWIPS_PER_COLUMN;
        EmitTabStop(state, &stop);
    }
    EmitProperty(state, VW_PROP_TABS_END, 0, 0, 0);
}
