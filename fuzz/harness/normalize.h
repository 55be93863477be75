// What of a document's output must not depend on where the host stopped the
// reads: the body's characters, attribute changes, page breaks, tab-stop
// announcements after ruler lines, data errors and paragraph ends (each with
// the indentation announced within its paragraph, 0 where none was), and the
// header and footer sub-documents.
//
// The indentation is the paragraph's own, not the one in force at its end:
// the Professional Write reader resets the indentation only after a
// paragraph with leading spaces on its last line, so a first-line indent
// stays in force for the next paragraph when the document is read whole,
// while every read starts with the indentation reset.
// What every read announces afresh at its start (the tab table, the five
// attributes, start value, alignment, indentation reset, line spacing) is
// left out, for a document read in one piece announces it only once.
#ifndef PFS_FUZZ_NORMALIZE_H
#define PFS_FUZZ_NORMALIZE_H

#include "events.h"

#include <string>
#include <vector>

namespace pfs::fuzz {

struct Normalized {
    std::vector<Event> body;
    std::vector<Event> headerFooter; // everything from a callback 49 to its 50
};

// events: the callbacks of all reads in order; readStarts: the index of the
// first event of each read.
Normalized Normalize(const std::vector<Event> &events, const std::vector<size_t> &readStarts);

// Empty when equal; otherwise where and how they first differ.
std::string FirstDifference(const std::vector<Event> &whole, const std::vector<Event> &pieces);

} // namespace pfs::fuzz

#endif
