// An output stream into a string that is taken whole at the end: what a
// conversion in memory writes, handed to Python without the copy that
// std::ostringstream::str() makes.
#ifndef PFS_PYTHON_STRING_OUTPUT_H
#define PFS_PYTHON_STRING_OUTPUT_H

#include "host/stream.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

namespace pfs::python {

class StringBuffer final : public std::streambuf {
  public:
    std::string text;

  private:
    std::streamsize xsputn(const char *bytes, std::streamsize n) override
    {
        text.append(bytes, size_t(n));
        return n;
    }
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            text.push_back(traits_type::to_char_type(c));
        }
        return traits_type::not_eof(c);
    }
};

class StringOutput final : public std::ostream {
  public:
    explicit StringOutput(size_t expected) : std::ostream(nullptr)
    {
        buffer_.text.reserve(expected);
        rdbuf(&buffer_);
    }
    std::string Take() { return std::move(buffer_.text); }

  private:
    StringBuffer buffer_;
};

// What to reserve for an output in memory: about the input's size, which
// a text output comes near (a bounded guess: a stream may lie about it).
inline size_t ExpectedOutputSize(const host::Stream &stream)
{
    const uint64_t size = stream.Length().value_or(0);
    return size_t(std::min<uint64_t>(size + size / 8, uint64_t(1) << 30));
}

} // namespace pfs::python

#endif
