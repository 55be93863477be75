// Text for a line of a message: a file name may hold a newline (which would
// split the line) or an escape sequence (which a terminal would act on), and
// bytes that are not UTF-8. Each control character and each byte outside a
// valid UTF-8 sequence becomes \xHH, whether or not the line goes to a
// terminal, so that one message is always one line and reads the same
// everywhere.
#ifndef PFS_CONVERT_PRINTABLE_H
#define PFS_CONVERT_PRINTABLE_H

#include <string>
#include <string_view>

namespace pfs::convert {

std::string Printable(std::string_view text);

} // namespace pfs::convert

#endif
