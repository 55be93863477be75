/*
 * Accepts a filter module by having it fill a routine table, casting the slots to typed entry
 * points and comparing the sizes and marker it reports with this host's constants. attached_ is
 * set only after the last check. A failed check goes through Unload(), so no entry point of a
 * rejected module remains, and BuildStamp() tests the flag before it calls into the module.
 */
#include "host/module.h"

#include <cstdio>
#include <cstring>

namespace pfs::host {

namespace {

// The entry table version this host knows: every slot up to 33 defined.
constexpr uint16_t kTableVersion = 30;

// The cast accepts any function type, so the compiler cannot tell when a slot is paired with the
// wrong entry.
template <typename Fn> void Take(Fn &into, VwRoutine from)
{
    into = reinterpret_cast<Fn>(from);
}

} // namespace

Module::~Module()
{
    Unload();
}

void Module::Unload()
{
    // The entry points lead into the library's code and must not be used once it is closed, so
    // they are cleared with it. path_ is kept, and Path() still names a module that was turned
    // down.
    CloseLibrary();
    entries_ = {};
    attached_ = false;
}

Result Module::Attach(GetRtnsRoutine getRtns, const std::string &name)
{
    Unload();
    path_ = name;
    return TakeTable(getRtns, name);
}

Result Module::TakeTable(GetRtnsRoutine getRtns, const std::string &name)
{
    if (getRtns == nullptr) {
        // LoadFile() may already have opened the library when the routine is not found; this
        // closes it.
        Unload();
        return {Status::ModuleIncomplete, name + ": no VwGetRtns"};
    }
    // Starts as all nulls, so a slot the module leaves unfilled is caught by the loop below.
    VwRoutine table[VW_RTN_TABLE_SIZE] = {};
    getRtns(table, kTableVersion);
    for (int slot = VW_RTN_STREAM_OPEN; slot <= VW_RTN_SET_SO_RTN; ++slot) {
        if (table[slot] == nullptr) {
            Unload();
            return {Status::ModuleIncomplete,
                    name + ": entry table slot " + std::to_string(slot) + " is empty"};
        }
    }
    Take(entries_.streamOpen, table[VW_RTN_STREAM_OPEN]);
    Take(entries_.streamSection, table[VW_RTN_STREAM_SECTION]);
    Take(entries_.streamRead, table[VW_RTN_STREAM_READ]);
    Take(entries_.streamTell, table[VW_RTN_STREAM_TELL]);
    Take(entries_.streamSeek, table[VW_RTN_STREAM_SEEK]);
    Take(entries_.getInfo, table[VW_RTN_GET_INFO]);
    Take(entries_.getData, table[VW_RTN_GET_DATA]);
    Take(entries_.setData, table[VW_RTN_SET_DATA]);
    Take(entries_.localUp, table[VW_RTN_LOCAL_UP]);
    Take(entries_.localDown, table[VW_RTN_LOCAL_DOWN]);
    Take(entries_.allocProc, table[VW_RTN_ALLOC_PROC]);
    Take(entries_.freeProc, table[VW_RTN_FREE_PROC]);
    Take(entries_.setUser, table[VW_RTN_SET_USER]);
    Take(entries_.setSoRtn, table[VW_RTN_SET_SO_RTN]);

    // The sizes the module reports must be the ones this host was built
    // for: a save buffer of another size would be overrun or cut short.
    uint8_t answer[16] = {};
    uint16_t saveSize = 0;
    uint16_t stateSize = 0;
    uint32_t marker = 0;
    // An answer other than 1 leaves the size at 0, which then fails the comparison below.
    if (entries_.getInfo(answer, VW_INFO_SAVE_BLOCK_SIZE) == 1) {
        std::memcpy(&saveSize, answer, sizeof saveSize);
    }
    // Cleared between questions so that no bytes of the previous answer remain.
    std::memset(answer, 0, sizeof answer);
    if (entries_.getInfo(answer, VW_INFO_FILTER_STATE_SIZE) == 1) {
        std::memcpy(&stateSize, answer, sizeof stateSize);
    }
    std::memset(answer, 0, sizeof answer);
    if (entries_.getInfo(answer, VW_INFO_MARKER) == 1) {
        std::memcpy(&marker, answer, sizeof marker);
    }
    std::string mismatch;
    if (saveSize != VW_SAVE_BLOCK_SIZE) {
        mismatch = "save block of " + std::to_string(saveSize) + " bytes, this host needs " +
                   std::to_string(VW_SAVE_BLOCK_SIZE);
    } else if (stateSize != VW_FILTER_STATE_SIZE) {
        mismatch = "filter state of " + std::to_string(stateSize) + " bytes, this host needs " +
                   std::to_string(VW_FILTER_STATE_SIZE);
    } else if (marker != VW_FILTER_MARKER) {
        char text[64];
        std::snprintf(text, sizeof text, "marker 0x%08X, this host needs 0x%08X", marker,
                      unsigned(VW_FILTER_MARKER));
        mismatch = text;
    }
    if (!mismatch.empty()) {
        // The message is already built, so the library can be closed before it is returned.
        Unload();
        return {Status::ModuleMismatch, name + ": " + mismatch};
    }
    attached_ = true;
    return {};
}

std::string Module::BuildStamp() const
{
    if (!Loaded()) {
        return {};
    }
    char date[16] = {};
    char time[16] = {};
    // If either question fails the stamp is empty, never half filled.
    if (entries_.getInfo(date, VW_INFO_BUILD_DATE) != 1 ||
        entries_.getInfo(time, VW_INFO_BUILD_TIME) != 1) {
        return {};
    }
    // Cuts the answers to 11 and 8 characters, the lengths of __DATE__ and __TIME__, and ends the
    // strings whatever the module wrote there.
    date[11] = '\0';
    time[8] = '\0';
    return std::string(date) + ' ' + time;
}

} // namespace pfs::host
