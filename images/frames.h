// The frames between pfsconv and its disk-image reader: a kind byte, the
// payload's length (4 bytes, little-endian) and the payload, whose numbers
// are little-endian and whose strings are a 4-byte length and the bytes.
// The reader sends the listing of an image (its volumes and files) and then
// answers requests for a file's bytes until its input ends.
#ifndef PFS_IMAGES_FRAMES_H
#define PFS_IMAGES_FRAMES_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pfs::images {

enum class FrameKind : uint8_t {
    // reader -> host
    Volume = 'V',  // a file system found: VolumeInfo
    File = 'F',    // a name in it: FileInfo
    Warning = 'W', // a part of the image that could not be read: path, text
    Listed = 'L',  // the listing is complete
    NoImage = 'N', // no volume and no file system found: text
    Fatal = 'X',   // the image could not be opened: text
    Data = 'D',    // bytes of the file asked for
    DataEnd = 'Z', // the file asked for is complete: ok byte, text
    // Free space, sent only to a host that asked for it (the reader's
    // --free): a run of unallocated blocks, FreeRun; with no volume sent,
    // the whole image, where no file system was found in it.
    Free = 'U',
    // host -> reader
    Read = 'R',      // a file's bytes: volume, inode, most bytes
    ReadImage = 'B', // the image's own bytes: offset, most bytes
};

// The longest payload either side accepts; a longer length is a broken
// stream, not a reason to allocate.
inline constexpr uint32_t kMaxPayload = uint32_t{1} << 20;
// The bytes of one Data frame.
inline constexpr uint32_t kDataChunk = 256 * 1024;

struct ByteRun {
    uint64_t fileOffset = 0;
    uint64_t imageOffset = 0;
    uint64_t length = 0;
};

struct VolumeInfo {
    uint32_t index = 0;  // 0 for a file system without partition table, else 1, 2, ...
    uint64_t offset = 0; // where it begins in the image, in bytes
    std::string type;    // TSK's name of the file system ("fat12", "iso9660", ...)
    uint32_t blockSize = 0;
    uint64_t blockCount = 0;
};

struct FileInfo {
    uint32_t volume = 0; // the VolumeInfo index
    uint64_t inode = 0;  // TSK's metadata address
    uint64_t size = 0;
    bool allocated = true;    // the name is allocated (false: deleted)
    bool regular = true;      // a regular file (else a folder)
    bool overwritten = false; // deleted, and its clusters now belong to an allocated file
    bool orphan = false;      // found without a folder that names it
    std::string path;         // inside the volume, "/"-separated, without a leading "/"
    std::vector<ByteRun> runs;
    // Found in free space by the host (never sent by the reader): its bytes
    // are the image's, read at its one run, and inode is 0.
    bool carved = false;
};

// Bytes of the image that no file holds: blocks of a file system that it
// marks unallocated, merged where they follow each other, or the whole
// image (volume 0 without a VolumeInfo) where it holds no file system.
struct FreeRun {
    uint32_t volume = 0;
    uint64_t imageOffset = 0;
    uint64_t length = 0;
};

// Payload writing and reading.
class Writer {
  public:
    void U8(uint8_t v) { bytes_.push_back(char(v)); }
    void U32(uint32_t v);
    void U64(uint64_t v);
    void Text(std::string_view s);
    const std::string &Bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    std::optional<uint8_t> U8();
    std::optional<uint32_t> U32();
    std::optional<uint64_t> U64();
    std::optional<std::string> Text();
    bool AtEnd() const { return at_ == bytes_.size(); }

  private:
    std::string_view bytes_;
    size_t at_ = 0;
};

std::string EncodeVolume(const VolumeInfo &volume);
std::optional<VolumeInfo> DecodeVolume(std::string_view payload);
std::string EncodeFile(const FileInfo &file);
std::optional<FileInfo> DecodeFile(std::string_view payload);
std::string EncodeFree(const FreeRun &run);
std::optional<FreeRun> DecodeFree(std::string_view payload);

// A frame's header and payload, ready to write.
std::string Frame(FrameKind kind, std::string_view payload);

} // namespace pfs::images

#endif
