/*
 * Passes bytes on to the next stream buffer, adding to the digest and the size only those it
 * accepted, so both describe what was really handed on.
 */
#include "digest/digest_output.h"

namespace pfs::digest {

FileDigest DigestOutput::Finish()
{
    return {size_, digest_.Hex()};
}

DigestOutput::int_type DigestOutput::overflow(int_type ch)
{
    // An eof carries no character: nothing is written, and a value other than eof reports success.
    if (traits_type::eq_int_type(ch, traits_type::eof())) {
        return traits_type::not_eof(ch);
    }
    const char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize DigestOutput::xsputn(const char *s, std::streamsize n)
{
    const std::streamsize written = next_->sputn(s, n);
    if (written > 0) {
        digest_.Add(std::string_view(s, size_t(written)));
        size_ += uint64_t(written);
    }
    return written;
}

} // namespace pfs::digest
