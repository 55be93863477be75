// A host that registers every callback of the catalogue and records each call
// as one line of the trace notation ("char 72", "break 1 0", ...), checking
// the user words on every call. Tests compare the lines with expected tables.
#ifndef PFS_TESTS_RECORDER_H
#define PFS_TESTS_RECORDER_H

#include "pfsfilter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pfs::test {

using Calls = std::vector<std::string>;

class Recorder {
  public:
    static constexpr uintptr_t kUser2 = 0x5A5A1234u;

    // Registers every catalogue callback and the user words on proc.
    void Register(FilterProc *proc);

    // Answers of the break callback after (1, 0); the default answers 0.
    std::function<uint16_t(int16_t kind, int16_t value)> onBreak;
    void StopAtEveryParagraph();

    Calls calls;
    bool badUserWords = false;
    bool documentEnded = false;
    bool dataError = false;

    void Clear() { calls.clear(); }
    // The characters of all char calls, as bytes (0xFFFF as '?').
    std::string Text() const;

    void Add(std::string line) { calls.push_back(std::move(line)); }
    void Check(uintptr_t user1, uintptr_t user2);
};

// Expected-call helpers: one line per character of text.
Calls Chars(std::string_view text);
// Concatenates lists of lines.
Calls Cat(std::initializer_list<Calls> parts);

// Prints calls one per line, for failure messages.
std::string Dump(const Calls &calls);

} // namespace pfs::test

#endif
