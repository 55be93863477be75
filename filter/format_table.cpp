#include "format_table.h"

constexpr FormatEntry kFormatTable[VW_FORMAT_COUNT] = {
    {VW_FORMAT_PFS_WRITE_A, "PFS: WRITE A"},
    {VW_FORMAT_PFS_WRITE_B, "PFS: WRITE B"},
    {VW_FORMAT_PROFESSIONAL_WRITE1, "Professional Write 1"},
    {VW_FORMAT_PROFESSIONAL_WRITE2, "Professional Write 2"},
    {VW_FORMAT_IBM_WRITING_ASSIST, "IBM Writing Assistant"},
    {VW_FORMAT_FIRST_CHOICE_2, "PFS: First Choice 2.0"},
    {VW_FORMAT_FIRST_CHOICE_3, "PFS: First Choice 3.0"},
};

namespace {

constexpr bool NamesFit()
{
    for (const FormatEntry &entry : kFormatTable) {
        int n = 0;
        while (entry.name[n] != '\0') {
            ++n;
        }
        if (n > kFormatNameMax) {
            return false;
        }
    }
    return true;
}
static_assert(NamesFit(), "the host's record holds names of at most 32 characters");

} // namespace

const char *FormatNameOf(int16_t formatId)
{
    // The table's last entry answers every id that is not one of the first
    // six, 1058 included.
    for (int i = 0; i < VW_FORMAT_COUNT - 1; ++i) {
        if (formatId == int16_t(kFormatTable[i].id)) {
            return kFormatTable[i].name;
        }
    }
    return kFormatTable[VW_FORMAT_COUNT - 1].name;
}
