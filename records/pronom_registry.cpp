/*
 * Looks formats up by PRONOM identifier in a small fixed table, and tests an extension against a
 * list held as one space-separated string.
 */
#include "records/pronom_registry.h"

namespace pfs::records {

namespace {

// PRONOM's spreadsheet export prints fmt/1282's version "1-2" as the date
// "01-Feb"; the registry's own record has "1-2".
constexpr PronomEntry kEntries[] = {
    {"fmt/1282", "PFS:First Choice Document", "1-2", "doc", true},
    {"fmt/1283", "PFS:First Choice Document", "3", "doc", true},
    {"fmt/1414", "PFS:Write Document", "", "pfs", true},
    {"x-fmt/353", "Professional Write Text File", "", "pw", false},
    {"fmt/1087", "FAT Disk Image", "", "dsk ima img", true},
};

} // namespace

const PronomEntry *FindPronomEntry(std::string_view puid)
{
    for (const PronomEntry &e : kEntries) {
        if (puid == e.puid) {
            return &e;
        }
    }
    return nullptr;
}

bool ListsExtension(std::string_view list, std::string_view ext)
{
    // Refused up front, since two spaces in a row in the list would yield an empty item equal to
    // it.
    if (ext.empty()) {
        return false;
    }
    while (!list.empty()) {
        const size_t space = list.find(' ');
        // Whole items are compared: in "dsk ima img", "ima" matches on the second pass and "im"
        // does not match.
        if (list.substr(0, space) == ext) {
            return true;
        }
        list = space == std::string_view::npos ? std::string_view() : list.substr(space + 1);
    }
    return false;
}

} // namespace pfs::records
