/*
 * Turns volume, file and free-space records into byte strings and back, and puts the kind and
 * length in front of a payload. Each Encode function appends fields through a Writer, and its
 * Decode partner takes them from a Reader in the same order, so a change to one needs the same
 * change in the other. Decoding gives none when a field is cut short or bytes are left over.
 */
#include "images/frames.h"

namespace pfs::images {

void Writer::U32(uint32_t v)
{
    // Lowest byte first, whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) {
        bytes_.push_back(char((v >> (8 * i)) & 0xFF));
    }
}

void Writer::U64(uint64_t v)
{
    for (int i = 0; i < 8; ++i) {
        bytes_.push_back(char((v >> (8 * i)) & 0xFF));
    }
}

void Writer::Text(std::string_view s)
{
    U32(uint32_t(s.size()));
    bytes_.append(s);
}

std::optional<uint8_t> Reader::U8()
{
    // at_ moves only after a length check and so stays within the size; the subtraction here and
    // in the other reads cannot wrap.
    if (bytes_.size() - at_ < 1) {
        return std::nullopt;
    }
    return uint8_t(bytes_[at_++]);
}

std::optional<uint32_t> Reader::U32()
{
    if (bytes_.size() - at_ < 4) {
        return std::nullopt;
    }
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        // The cast to uint8_t comes first because a plain char may be negative, and its sign bits
        // would spill into the higher bytes.
        v |= uint32_t(uint8_t(bytes_[at_++])) << (8 * i);
    }
    return v;
}

std::optional<uint64_t> Reader::U64()
{
    if (bytes_.size() - at_ < 8) {
        return std::nullopt;
    }
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        v |= uint64_t(uint8_t(bytes_[at_++])) << (8 * i);
    }
    return v;
}

std::optional<std::string> Reader::Text()
{
    const std::optional<uint32_t> n = U32();
    // The claimed length is compared with what is left before anything is copied: a length of 100
    // with 5 bytes left gives none.
    if (!n || bytes_.size() - at_ < *n) {
        return std::nullopt;
    }
    std::string s(bytes_.substr(at_, *n));
    at_ += *n;
    return s;
}

std::string EncodeVolume(const VolumeInfo &volume)
{
    Writer w;
    w.U32(volume.index);
    w.U64(volume.offset);
    w.Text(volume.type);
    w.U32(volume.blockSize);
    w.U64(volume.blockCount);
    return w.Bytes();
}

std::optional<VolumeInfo> DecodeVolume(std::string_view payload)
{
    Reader r(payload);
    VolumeInfo v;
    auto index = r.U32();
    auto offset = r.U64();
    auto type = r.Text();
    auto blockSize = r.U32();
    auto blockCount = r.U64();
    // A failed read does not stop the later ones, so their values count only once every field is
    // known to be present.
    if (!index || !offset || !type || !blockSize || !blockCount || !r.AtEnd()) {
        return std::nullopt;
    }
    return VolumeInfo{*index, *offset, std::move(*type), *blockSize, *blockCount};
}

namespace {
// Bits of the single flags byte: an allocated regular file is 3, a deleted regular file whose
// clusters were reused is 6.
enum : uint8_t { kAllocated = 1, kRegular = 2, kOverwritten = 4, kOrphan = 8 };
} // namespace

std::string EncodeFile(const FileInfo &file)
{
    Writer w;
    w.U32(file.volume);
    w.U64(file.inode);
    w.U64(file.size);
    w.U8(uint8_t((file.allocated ? kAllocated : 0) | (file.regular ? kRegular : 0) |
                 (file.overwritten ? kOverwritten : 0) | (file.orphan ? kOrphan : 0)));
    w.Text(file.path);
    w.U32(uint32_t(file.runs.size()));
    for (const ByteRun &run : file.runs) {
        w.U64(run.fileOffset);
        w.U64(run.imageOffset);
        w.U64(run.length);
    }
    return w.Bytes();
}

std::optional<FileInfo> DecodeFile(std::string_view payload)
{
    Reader r(payload);
    FileInfo f;
    auto volume = r.U32();
    auto inode = r.U64();
    auto size = r.U64();
    auto flags = r.U8();
    auto path = r.Text();
    auto runs = r.U32();
    if (!volume || !inode || !size || !flags || !path || !runs) {
        return std::nullopt;
    }
    f.volume = *volume;
    f.inode = *inode;
    f.size = *size;
    f.allocated = (*flags & kAllocated) != 0;
    f.regular = (*flags & kRegular) != 0;
    f.overwritten = (*flags & kOverwritten) != 0;
    f.orphan = (*flags & kOrphan) != 0;
    f.path = std::move(*path);
    // The run count comes from the payload, so no space is reserved for it. Each run needs 24
    // bytes, and a count that is too large ends at the first run that is missing.
    for (uint32_t i = 0; i < *runs; ++i) {
        auto fileOffset = r.U64();
        auto imageOffset = r.U64();
        auto length = r.U64();
        if (!fileOffset || !imageOffset || !length) {
            return std::nullopt;
        }
        f.runs.push_back(ByteRun{*fileOffset, *imageOffset, *length});
    }
    if (!r.AtEnd()) {
        return std::nullopt;
    }
    return f;
}

std::string EncodeFree(const FreeRun &run)
{
    Writer w;
    w.U32(run.volume);
    w.U64(run.imageOffset);
    w.U64(run.length);
    return w.Bytes();
}

std::optional<FreeRun> DecodeFree(std::string_view payload)
{
    Reader r(payload);
    auto volume = r.U32();
    auto offset = r.U64();
    auto length = r.U64();
    if (!volume || !offset || !length || !r.AtEnd()) {
        return std::nullopt;
    }
    return FreeRun{*volume, *offset, *length};
}

// The header is 5 bytes: a payload of 20 bytes gets the kind, then 14 00 00 00 in hex.
std::string Frame(FrameKind kind, std::string_view payload)
{
    Writer w;
    w.U8(uint8_t(kind));
    w.U32(uint32_t(payload.size()));
    return w.Bytes() + std::string(payload);
}

} // namespace pfs::images
