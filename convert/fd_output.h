// An output stream buffer over a file descriptor, written with write(2).
// The batch writes every output through it rather than through an
// std::ofstream: libstdc++'s file streams open a C stdio FILE underneath,
// and opening and closing one takes the C library's process-wide lock of
// its list of open files, which a batch's jobs would otherwise queue on for
// every document.
#ifndef PFS_CONVERT_FD_OUTPUT_H
#define PFS_CONVERT_FD_OUTPUT_H

#include <array>
#include <streambuf>

namespace pfs::convert {

class FdOutput : public std::streambuf {
  public:
    // Takes over fd (closed by Close() or the destructor).
    explicit FdOutput(int fd);
    ~FdOutput() override;
    FdOutput(const FdOutput &) = delete;
    FdOutput &operator=(const FdOutput &) = delete;

    // Writes what is buffered and closes the descriptor. False when a
    // write or the close failed, now or before.
    bool Close();
    // The errno of the first failed write or close; 0 while none failed.
    // After it no more writes are tried.
    int Error() const { return error_; }

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char *s, std::streamsize n) override;
    int sync() override;

  private:
    bool Drain();
    bool WriteAll(const char *s, size_t n);

    int fd_;
    bool failed_ = false;
    int error_ = 0;
    std::array<char, 64 * 1024> buffer_;
};

} // namespace pfs::convert

#endif
