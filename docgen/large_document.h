// Realistic documents of any size, for the benchmarks and the sample
// generator's size option: words of varied length, bold and underlined
// words, indented paragraphs, embedded commands, a running header and
// footer, and ruler lines for First Choice 3.0. Generated on the fly from a
// seed, so that they never need to be committed.
#ifndef PFS_DOCGEN_LARGE_DOCUMENT_H
#define PFS_DOCGEN_LARGE_DOCUMENT_H

#include "docgen/docgen.h"

#include <cstdint>
#include <ostream>
#include <string_view>

namespace pfs::docgen {

enum class Format {
    WriteA,
    WriteB,
    IbmWritingAssistant,
    ProWrite1,
    ProWrite2,
    FirstChoice2,
    FirstChoice3,
};
inline constexpr Format kAllFormats[] = {
    Format::WriteA,    Format::WriteB,       Format::IbmWritingAssistant, Format::ProWrite1,
    Format::ProWrite2, Format::FirstChoice2, Format::FirstChoice3,
};

// "write-a", "write-b", "ibm-writing-assistant", "prowrite1", "prowrite2",
// "first-choice2", "first-choice3".
std::string_view FormatSlug(Format format);
// The host's format id: 1012 .. 1017, 1058.
int FormatIdOf(Format format);

// Writes a document of at least `bytes` bytes (and at least one paragraph)
// to out, a few KiB at a time. The same format, size and seed give the same
// bytes.
void WriteLargeDocument(std::ostream &out, Format format, uint64_t bytes, uint32_t seed = 1);

// The same, in memory.
Bytes LargeDocument(Format format, uint64_t bytes, uint32_t seed = 1);

} // namespace pfs::docgen

#endif
