/*
 * Computes SHA-256 through OpenSSL's EVP interface, for bytes fed in pieces, a text in memory or a
 * file read to its end. A digest takes its bytes through Add in order, and Hex then finalizes the
 * context, so nothing can be added after it.
 */
#include "digest/sha256.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <vector>

namespace pfs::digest {

namespace {

// The class holds its context as a void pointer, which keeps OpenSSL out of the header.
EVP_MD_CTX *Context(void *p)
{
    return static_cast<EVP_MD_CTX *>(p);
}

} // namespace

Sha256::Sha256() : context_(EVP_MD_CTX_new())
{
    EVP_DigestInit_ex(Context(context_), EVP_sha256(), nullptr);
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(Context(context_));
}

void Sha256::Add(std::string_view bytes)
{
    EVP_DigestUpdate(Context(context_), bytes.data(), bytes.size());
}

std::string Sha256::Hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(Context(context_), digest, &n);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < n; ++i) {
        // High half first: byte 0xA7 gives "a7", and the 32 bytes give 64 digits.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    return hex;
}

std::string Sha256Hex(std::string_view bytes)
{
    Sha256 digest;
    digest.Add(bytes);
    return digest.Hex();
}

std::optional<FileDigest> DigestFile(const std::string &path, std::string &error)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    Sha256 digest;
    FileDigest result;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // A signal came before any byte was read, so nothing is lost by reading again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // Taken before close, which may change errno.
            error = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        // A read may return less than the buffer holds; only the first n bytes are new.
        digest.Add(std::string_view(buffer.data(), size_t(n)));
        result.size += uint64_t(n);
    }
    ::close(fd);
    result.sha256 = digest.Hex();
    return result;
}

} // namespace pfs::digest
