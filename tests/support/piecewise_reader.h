// Reading a document in pieces, as a host that saves and resumes does: a
// stop at every paragraph end, and after each stop the state block and the
// input position are taken (VwGetData, VwStreamTell) and put back into a
// brand-new instance (VwSetData, VwStreamSeek), which reads the next piece.
//
// Every read starts with its own announcements (tab stops, attributes,
// indentation, start value, line spacing), so the raw call lists of one pass
// and of pieces differ. Content() reduces a call list to what must not
// differ: the characters with the attribute flags in force, the header and
// footer sub-documents, the indentation that ends each paragraph, the
// paragraph ends, the end of the document and data errors.
#ifndef PFS_TESTS_PIECEWISE_READER_H
#define PFS_TESTS_PIECEWISE_READER_H

#include "recorder.h"

#include <cstdint>
#include <vector>

namespace pfs::test {

// The content of a reading, one line per item:
//   "char C attr F"  a character C with the attribute flags F in force
//                    (0x01 underline, 0x02 bold, 0x04, 0x08, 0x10; decimal)
//   "property 13 ..." the indentation call that directly precedes the end of
//                    a paragraph that has characters
//   "break K V", "data-error N", "subdoc-begin ...", "subdoc-end ...", "page-break 4"
// Attribute flags are taken from the property 8 calls as they come.
Calls Content(const Calls &calls);

struct PiecewiseReading {
    Calls calls;            // every call of every piece, in order
    int reads = 0;          // reads made, one instance each
    bool ended = false;     // break (2, 0) was reported
    bool dataError = false; // callback 20 was called
};

// One instance, one open, one section, reads until the document ends (break
// answers 0, so one read normally suffices). At most maxReads reads.
PiecewiseReading
ReadInOnePass(const std::vector<uint8_t> &document, int16_t formatId, int maxReads = 1000);

// A stop at every paragraph end; each read in a fresh instance that opened
// the document and was given the block and position saved after the
// previous read. The first instance also announces the section. At most
// maxReads reads, so that a reader that never ends shows as a failure.
PiecewiseReading
ReadInPieces(const std::vector<uint8_t> &document, int16_t formatId, int maxReads = 100000);

} // namespace pfs::test

#endif
