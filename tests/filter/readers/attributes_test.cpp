// Character attributes: the full announcement at the start of a read and the
// changes announced character by character, each in its own order.
#include "filter_instance.h"
#include "readers/attributes.h"
#include "trace_notation.h"

#include <gtest/gtest.h>
#include <utility>

namespace pfs::test {
namespace {

using Switch = std::pair<int, int>; // subcode, 1 on / 0 off

// Checks the two ways character attributes reach the host, using Attrs to turn pairs of subcode
// and on/off into expected calls. AnnounceAttributes reports all five flags from the state and
// leaves them as they are; ChangeAttributes compares new flags with the state, reports the
// differences and stores the result for the next call.
Calls Attrs(std::initializer_list<Switch> switches)
{
    Calls out;
    for (auto [subcode, on] : switches) {
        out.push_back(trace::Property(VW_PROP_ATTRIBUTE, subcode, on, 0));
    }
    return out;
}

TEST(AnnounceAttributes, AnnouncesAllFiveFlagsBoldFirst)
{
    struct Case {
        uint8_t charAttr;
        Calls expected;
    } cases[] = {
        {0x05, Attrs({{2, 0}, {4, 1}, {3, 1}, {11, 0}, {10, 0}})},
        {0x00, Attrs({{2, 0}, {4, 0}, {3, 0}, {11, 0}, {10, 0}})},
        {0x1F, Attrs({{2, 1}, {4, 1}, {3, 1}, {11, 1}, {10, 1}})},
        {0x18, Attrs({{2, 0}, {4, 0}, {3, 0}, {11, 1}, {10, 1}})},
        {0xE2, Attrs({{2, 1}, {4, 0}, {3, 0}, {11, 0}, {10, 0}})}, // high bits mean nothing
    };
    for (const Case &c : cases) {
        FilterInstance f({});
        f.State().charAttr = c.charAttr;
        AnnounceAttributes(&f.State());
        EXPECT_EQ(f.rec.calls, c.expected) << "charAttr " << int(c.charAttr);
        EXPECT_EQ(f.State().charAttr, c.charAttr);
        EXPECT_FALSE(f.rec.badUserWords);
    }
}

TEST(ChangeAttributes, AnnouncesOnlyTheChangesUnderlineFirst)
{
    struct Case {
        uint8_t from;
        uint8_t to;
        Calls expected;
        // The state keeps only the five flags, so 0x20 leaves 0x00 and 0xE1 leaves 0x01.
        uint8_t after;
    } cases[] = {
        {0x03, 0x05, Attrs({{3, 1}, {2, 0}}), 0x05},
        {0x05, 0x00, Attrs({{4, 0}, {3, 0}}), 0x00},
        {0x12, 0x00, Attrs({{2, 0}, {10, 0}}), 0x00},
        {0x00, 0x1F, Attrs({{4, 1}, {3, 1}, {2, 1}, {10, 1}, {11, 1}}), 0x1F},
        {0x1F, 0x00, Attrs({{4, 0}, {3, 0}, {2, 0}, {10, 0}, {11, 0}}), 0x00},
        {0x08, 0x10, Attrs({{10, 1}, {11, 0}}), 0x10},
        {0x07, 0x07, {}, 0x07},
        {0x00, 0x20, {}, 0x00}, // bits outside the five flags are ignored
        {0x01, 0xE1, {}, 0x01},
    };
    for (const Case &c : cases) {
        FilterInstance f({});
        f.State().charAttr = c.from;
        ChangeAttributes(&f.State(), c.to);
        EXPECT_EQ(f.rec.calls, c.expected) << int(c.from) << " -> " << int(c.to);
        EXPECT_EQ(f.State().charAttr, c.after) << int(c.from) << " -> " << int(c.to);
    }
}

TEST(ChangeAttributes, ARunOfCharactersAnnouncesEachChangeOnce)
{
    FilterInstance f({});
    // Eight calls give four announcements: 0x02 and 0x03 each turn on one flag, and the first 0x00
    // after them turns both off, subcode 4 before 2.
    for (uint8_t flags : {0x00, 0x02, 0x02, 0x02, 0x03, 0x03, 0x00, 0x00}) {
        ChangeAttributes(&f.State(), flags);
    }
    EXPECT_EQ(f.rec.calls, Attrs({{2, 1}, {4, 1}, {4, 0}, {2, 0}})) << Dump(f.rec.calls);
}

} // namespace
} // namespace pfs::test
