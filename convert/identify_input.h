// Identification of one input by its content, for `pfsconv --identify` and
// the other front ends: the format, "not a PFS document", or why the input
// could not be read.
#ifndef PFS_CONVERT_IDENTIFY_INPUT_H
#define PFS_CONVERT_IDENTIFY_INPUT_H

#include "host/identify.h"

#include <optional>
#include <string>

namespace pfs::convert {

struct IdentifiedInput {
    std::optional<host::Format> format; // none: not a PFS document (or error)
    std::string error;                  // non-empty: the input could not be read

    bool Failed() const { return !error.empty(); }
};

// Opens path ("-": standard input) and identifies what it holds; of a
// pipe or a device only the bytes identification looks at are read.
IdentifiedInput IdentifyInput(const std::string &path);

} // namespace pfs::convert

#endif
