// Validation of the renderers' output: well-formed UTF-8 (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF).
#ifndef PFS_FUZZ_UTF8_H
#define PFS_FUZZ_UTF8_H

#include <cstddef>
#include <string_view>

namespace pfs::fuzz {

// The offset of the first byte that is not part of well-formed UTF-8, or
// npos when all is well-formed.
size_t FirstInvalidUtf8(std::string_view text);

} // namespace pfs::fuzz

#endif
