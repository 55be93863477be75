// An output stream buffer that takes every byte and keeps none: a document
// converted into it is read through for its outcome, and nothing is
// written anywhere.
#ifndef PFS_CONVERT_DISCARDING_OUTPUT_H
#define PFS_CONVERT_DISCARDING_OUTPUT_H

#include <streambuf>

namespace pfs::convert {

class DiscardingOutput final : public std::streambuf {
  protected:
    int_type overflow(int_type ch) override { return traits_type::not_eof(ch); }
    std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
};

} // namespace pfs::convert

#endif
