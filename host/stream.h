// The host's side of the filter's input: streams that the module reads the
// document through (the HostStream record of pfsfilter.h), over a file or
// over bytes in memory. Both offer the 64-bit routines.
#ifndef PFS_HOST_STREAM_H
#define PFS_HOST_STREAM_H

#include "host/status.h"
#include "pfsfilter.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pfs::host {

class Stream {
  public:
    Stream();
    virtual ~Stream() = default;
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    // The record the module is given; valid as long as the stream lives.
    HostStream *Host() { return &record_.host; }

    // Reads up to size bytes at the current position; false on a failure.
    virtual bool Read(void *buffer, uint32_t size, uint32_t &count) = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t Tell() const = 0;
    // The number of bytes of the document, where the stream knows it.
    virtual std::optional<uint64_t> Length() const { return std::nullopt; }

    // Reads up to size bytes from offset, leaving the position as it was;
    // the host's own look at the document (identification).
    std::vector<uint8_t> Peek(uint64_t offset, uint32_t size);
    // Peek into a buffer of the caller's, which a pass over the whole
    // document reuses: the count read.
    uint32_t PeekInto(uint64_t offset, std::span<uint8_t> into);

    // Whether a read of the module failed (the module saw the end of the
    // data there and reports nothing itself).
    bool Failed() const { return failed_; }

  private:
    // The HostStream first, so that the module's pointer is the record's.
    struct Record {
        HostStream host;
        Stream *self;
    };
    static Stream &Of(HostStream *s) { return *reinterpret_cast<Record *>(s)->self; }
    static int32_t OnRead(HostStream *s, void *buffer, uint32_t size, uint32_t *count);
    static int32_t OnSeek(HostStream *s, int16_t origin, int32_t offset);
    static int32_t OnTell(HostStream *s, uint32_t *position);
    static int32_t OnQuery(HostStream *s, int32_t what, int32_t arg);
    static int32_t OnSeek64(HostStream *s, int16_t origin, int64_t offset);
    static int32_t OnTell64(HostStream *s, uint64_t *position);

    Record record_;
    bool failed_ = false;
};

// A document in memory; the stream keeps its own copy.
class MemoryStream : public Stream {
  public:
    explicit MemoryStream(std::vector<uint8_t> bytes);
    bool Read(void *buffer, uint32_t size, uint32_t &count) override;
    bool Seek(uint64_t position) override;
    uint64_t Tell() const override { return position_; }
    std::optional<uint64_t> Length() const override { return bytes_.size(); }
    const std::vector<uint8_t> &Bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
    uint64_t position_ = 0;
};

// A document in a file, read with pread; the stream owns the descriptor.
class FileStream : public Stream {
  public:
    // Opens a regular file for reading. A directory, a missing or
    // unreadable path give a result naming the reason; stream stays null.
    static Result Open(const std::filesystem::path &path, std::unique_ptr<FileStream> &stream);
    // Takes over an open descriptor of a regular file.
    explicit FileStream(int fd);
    ~FileStream() override;

    bool Read(void *buffer, uint32_t size, uint32_t &count) override;
    bool Seek(uint64_t position) override;
    uint64_t Tell() const override { return position_; }
    // The file's size now; none when fstat fails.
    std::optional<uint64_t> Length() const override;

  private:
    int fd_;
    uint64_t position_ = 0;
};

// How much of a pipe or a device (standard input included) is read before
// the filter sees it. The module seeks, so such an input is copied first:
// into memory while it is small, then into an unlinked temporary file in
// $TMPDIR (else /tmp), so that a large one does not take its size in memory.
struct InputLimits {
    // The most bytes taken; more is InputTooLarge. Far above any real PFS
    // document, and a bound for an endless source (/dev/zero, a pipe).
    uint64_t maxBytes = uint64_t{256} << 20;
    // When set, only this many bytes are read (identification looks at the
    // start alone) and the rest is left unread.
    std::optional<uint32_t> headOnly;
};

// What reading more than limits.maxBytes of a pipe or a device is: the
// failure OpenInput gives, which a host reading such an input itself (the
// Node command) gives alike.
Result InputTooLarge(const InputLimits &limits);

// The bytes kept in memory before the copy moves to a temporary file.
inline constexpr uint64_t kSpoolInMemory = uint64_t{1} << 20;
// A regular file up to this size is read whole when it is opened, with one
// read, into a MemoryStream: the filter's reads of a small document (the
// header, then the body from a little further on) then cost no system call
// each. A larger file, or one opened for its head alone, is read where it
// lies.
inline constexpr uint64_t kReadWholeFile = uint64_t{256} << 10;

// Opens a path for the filter: "-" is standard input. A regular file is
// read where it lies (a small one read whole, kReadWholeFile); a pipe or a device is copied first
// (InputLimits). A signal the host handles, while a FIFO waits for its writer or a read waits for
// data, gives Cancelled.
Result
OpenInput(const std::string &path, std::unique_ptr<Stream> &stream, const InputLimits &limits = {});

} // namespace pfs::host

#endif
