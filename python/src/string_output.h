// An output stream into a string that is taken whole at the end: what a
// conversion in memory writes, handed to Python without the copy that
// std::ostringstream::str() makes.
#ifndef PFS_PYTHON_STRING_OUTPUT_H
#define PFS_PYTHON_STRING_OUTPUT_H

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

} // namespace pfs::python

#endif
