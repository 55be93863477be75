// Helpers of the opening tests: the tab table of a state as a list, and the
// byte that the body reader would read first.
#ifndef PFS_TESTS_FILTER_OPEN_OPEN_HELPERS_H
#define PFS_TESTS_FILTER_OPEN_OPEN_HELPERS_H

#include "docgen/docgen.h"
#include "filter_instance.h"
#include "input/input_buffer.h"

#include <ostream>
#include <vector>

namespace pfs::test {

using docgen::Bytes;

struct Tab {
    int column;
    uint8_t kind; // kTabKindLeft or kTabKindDecimal
    bool operator==(const Tab &) const = default;
};
using Tabs = std::vector<Tab>;

inline void PrintTo(const Tab &t, std::ostream *os)
{
    *os << "{" << t.column << (t.kind == kTabKindDecimal ? " decimal}" : "}");
}

// The stops of the tab table, tabCount of them.
inline Tabs TabTable(const FilterState &st)
{
    Tabs tabs;
    for (int i = 0; i < st.tabCount && i < kTabTableSize; ++i) {
        tabs.push_back({st.tabPos[i], st.tabKind[i]});
    }
    return tabs;
}

// Stops at the given columns, all ordinary.
inline Tabs Ordinary(std::initializer_list<int> columns)
{
    Tabs tabs;
    for (int c : columns) {
        tabs.push_back({c, kTabKindLeft});
    }
    return tabs;
}

// The next byte of the input, as the body reader would read it.
inline uint16_t NextByte(FilterInstance &inst)
{
    return InputGetByte(inst.handle);
}

inline uint32_t Position(FilterInstance &inst)
{
    return InputTell(inst.handle);
}

inline Bytes Truncated(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

} // namespace pfs::test

#endif
