// The one mapping of the filter's characters to Unicode, shared by every
// renderer: the DOS code pages that the documents of the family were written
// under, as the PC's screen showed them. Code page 437 is the default; the
// others (850, 852, 860, 863, 865, 866) share its lower half, the screen
// glyphs of the control codes included, and differ from byte 128 on.
#ifndef PFS_HOST_CODE_PAGE_H
#define PFS_HOST_CODE_PAGE_H

#include "host/cp437.h"

#include <array>
#include <span>
#include <string>

namespace pfs::host {

struct CodePage {
    int number = 0; // 437, 850, ...
    std::array<char16_t, 256> unicode{};
    // The same characters as UTF-8, for the event collector's one-load path.
    std::array<Cp437Utf8, 256> utf8{};

    // The character the filter passed (0 to 255) as Unicode; U+FFFD for any
    // other value (the filter passes none).
    char32_t ToUnicode(uint16_t ch) const;
};

// Code page 437.
const CodePage &DefaultCodePage();
// Null when there is no table for that number.
const CodePage *FindCodePage(int number);
// The numbers there are tables for, 437 first.
std::span<const int> CodePageNumbers();
// "437, 850, 852, 860, 863, 865, 866", for messages.
std::string CodePageList();

} // namespace pfs::host

#endif
