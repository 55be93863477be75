// The trace notation: one line per output callback, the callback's name and
// its arguments. Signed decimal, except character codes (unsigned) and the
// first argument of the sub-document callbacks (hex). The tests' recorder
// and `pfsconv -t trace` both print it, so tests and golden files share it.
#ifndef PFS_HOST_TRACE_NOTATION_H
#define PFS_HOST_TRACE_NOTATION_H

#include "pfsfilter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pfs::trace {

std::string Char(uint16_t ch);
std::string PageBreak(int32_t kind);
std::string StartValue(uint16_t value);
std::string TabStop(const TabStopRec &stop);
std::string Break(int16_t kind, int16_t value);
std::string Section(int32_t a, int32_t b, int32_t c);
std::string DataError(int32_t code);
std::string LineSpacing(int32_t a, int32_t b, int32_t c, int32_t d);
std::string SubdocBegin(uint32_t kind, uint32_t number, int32_t c);
std::string SubdocEnd(uint32_t kind, int32_t b);
std::string Property(int32_t code, int32_t v1, int32_t v2, int32_t v3);
// Not a callback: the host's unreadable range, "gap OFFSET LENGTH REASON".
std::string Gap(uint64_t offset, uint64_t length, std::string_view reason);

} // namespace pfs::trace

#endif
