// The date of a PDF document: SOURCE_DATE_EPOCH when it is set, so that the
// same input gives the same bytes (reproducible-builds.org's convention).
#ifndef PFS_RENDER_PDF_PDF_DATE_H
#define PFS_RENDER_PDF_PDF_DATE_H

#include <cstdint>
#include <optional>
#include <string>

namespace pfs::render::pdf {

// The value of SOURCE_DATE_EPOCH: decimal seconds since 1970, nothing else
// (no sign, no spaces), up to the year 9999. None for null, empty or
// anything else.
std::optional<int64_t> ParseSourceDateEpoch(const char *value);

// The environment's SOURCE_DATE_EPOCH, parsed.
std::optional<int64_t> SourceDateEpoch();

// "YYYY-MM-DDThh:mm:ssZ", UTC, as cairo takes a document date.
std::string PdfDate(int64_t secondsSince1970);

} // namespace pfs::render::pdf

#endif
