// The grammar of a size option (--max-input, --max-memory, --batch-bytes):
// a whole number of bytes with an optional unit, the units powers of 1024.
#ifndef PFS_CONVERT_BYTE_SIZE_H
#define PFS_CONVERT_BYTE_SIZE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace pfs::convert {

// A number (decimal, 0x hexadecimal or 0 octal) followed, perhaps after
// blanks, by b, k, kb, ki, kib, and so on for m, g, t, p and e, in any case;
// a unit alone is one of it ("k" is 1024). Trailing blanks are ignored.
// The bytes, or why the text is not a size (the wording pfsconv has always
// given for a bad size).
std::variant<uint64_t, std::string> ParseByteSize(std::string_view text);

} // namespace pfs::convert

#endif
