// The output callbacks of one document as the harness records them: one
// compact record per call, in call order, with the reads marked, so that the
// targets can count, compare and replay them.
#ifndef PFS_FUZZ_EVENTS_H
#define PFS_FUZZ_EVENTS_H

#include "pfsfilter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pfs::fuzz {

enum class Cb : uint8_t {
    Char,
    PageBreak,
    StartValue,
    TabStop,
    Break,
    Section,
    DataError,
    LineSpacing,
    SubdocBegin,
    SubdocEnd,
    Property,
};

struct Event {
    Cb cb = Cb::Char;
    int32_t a = 0, b = 0, c = 0, d = 0;
    bool operator==(const Event &) const = default;
};

// One line in the trace notation of the host ("char 72", "break 1 0", ...).
std::string Describe(const Event &e);

// Prints events [from, to) of a list, one per line, with their index.
std::string DescribeRange(const std::vector<Event> &events, size_t from, size_t to);

// Reports a broken property and aborts the process, so that libFuzzer (and
// the standalone runner) keeps the input that did it.
[[noreturn]] void Fail(const char *target, const std::string &what);

} // namespace pfs::fuzz

#endif
