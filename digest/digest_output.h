// An output stream buffer that hands every byte on to another and keeps
// their count and SHA-256 on the way, so that an output's record needs no
// second read of the file.
#ifndef PFS_DIGEST_DIGEST_OUTPUT_H
#define PFS_DIGEST_DIGEST_OUTPUT_H

#include "digest/sha256.h"

#include <streambuf>

namespace pfs::digest {

class DigestOutput : public std::streambuf {
  public:
    explicit DigestOutput(std::streambuf *next) : next_(next) {}

    // The bytes handed on so far; ends the digest.
    FileDigest Finish();

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char *s, std::streamsize n) override;
    int sync() override { return next_->pubsync(); }

  private:
    std::streambuf *next_;
    Sha256 digest_;
    uint64_t size_ = 0;
};

} // namespace pfs::digest

#endif
