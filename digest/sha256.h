// SHA-256 digests of inputs and outputs, as lower-case hex.
#ifndef PFS_DIGEST_SHA256_H
#define PFS_DIGEST_SHA256_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pfs::digest {

// An incremental digest, for bytes that pass by (a file as it is read).
class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;
    void Add(std::string_view bytes);
    std::string Hex(); // ends the digest
  private:
    void *context_;
};

std::string Sha256Hex(std::string_view bytes);

struct FileDigest {
    uint64_t size = 0;
    std::string sha256;
};
// Reads the file through; none, with the reason in error, when it cannot be.
std::optional<FileDigest> DigestFile(const std::string &path, std::string &error);

} // namespace pfs::digest

#endif
