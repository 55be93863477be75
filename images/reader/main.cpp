// The disk-image reader: opens one image read-only through The Sleuth Kit,
// sends the listing of every file system in it (frames.h) on standard
// output, then answers requests for a file's bytes read on standard input
// until that input ends. pfsconv starts one per image, so that libtsk is
// loaded only here and whatever it does on a hostile image ends this
// process alone.
#include "images/frames.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <tsk/libtsk.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace pfs::images;

// A pipe may take only part of the bytes, so the loop goes on from where the last write ended.
// False means that the host can no longer be written to, and the callers then give up what they
// were doing.
bool WriteAll(const std::string &bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + at, bytes.size() - at);
        // Nothing was written when a signal broke in, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        at += size_t(n);
    }
    return true;
}

// Every frame leaves through here, so false from a sender means that standard output failed, not
// that the image is bad.
bool Send(FrameKind kind, std::string_view payload)
{
    return WriteAll(Frame(kind, payload));
}

// The path comes first: "p2" for a partition's warning, empty for what concerns the whole image.
bool SendText(FrameKind kind, std::string_view path, std::string_view text)
{
    Writer w;
    w.Text(path);
    w.Text(text);
    return Send(kind, w.Bytes());
}

// The text is copied before the reset, which clears TSK's own buffer. The reset also keeps an old
// message from turning up at a later failure, so this is to be called once per failure.
std::string LastError()
{
    const char *e = tsk_error_get();
    std::string s = e != nullptr ? e : "unknown error";
    tsk_error_reset();
    // TSK's messages carry their own line ends.
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) {
        s.pop_back();
    }
    return s;
}

// index 0 is a file system that fills the whole image; partitions count from 1. The struct does
// not close fs: main does, once Serve has returned.
struct Volume {
    VolumeInfo info;
    TSK_FS_INFO *fs = nullptr;
};

// Passed through tsk_fs_dir_walk to OnName. A walk that the callback stops does not count as
// failed in TSK, so broken carries that news back to List.
struct Walk {
    Volume *volume = nullptr;
    bool broken = false; // the host went away
};

// The file's runs as TSK maps its data, merged where they follow each other.
std::vector<ByteRun> RunsOf(TSK_FS_FILE *file, TSK_FS_INFO *fs)
{
    std::vector<ByteRun> runs;
    const TSK_FS_ATTR *attr = tsk_fs_file_attr_get(file);
    if (attr == nullptr) {
        // A file without a data attribute just has no runs; its error must not show up in a later
        // message.
        tsk_error_reset();
        return runs;
    }
    if ((attr->flags & TSK_FS_ATTR_NONRES) == 0) {
        return runs; // held in the metadata itself
    }
    const uint64_t size = uint64_t(attr->size);
    for (const TSK_FS_ATTR_RUN *run = attr->nrd.run; run != nullptr; run = run->next) {
        // Filler and sparse runs have no bytes in the image. A hole therefore shows only as a gap
        // between the fileOffset of one run and the next.
        if (run->len == 0 ||
            (run->flags & (TSK_FS_ATTR_RUN_FLAG_FILLER | TSK_FS_ATTR_RUN_FLAG_SPARSE)) != 0) {
            continue;
        }
        const uint64_t fileOffset = uint64_t(run->offset) * fs->block_size;
        // Runs come in file order, so the rest lie past the end too. Stopping here also keeps size
        // - fileOffset below from wrapping.
        if (fileOffset >= size) {
            break;
        }
        uint64_t length = uint64_t(run->len) * fs->block_size;
        // The last block is cut at the file's size: 5000 bytes in one run of two 4096-byte blocks
        // give a length of 5000, not 8192.
        length = std::min(length, size - fileOffset);
        // addr counts blocks from the start of the file system: block 10 of 4096 bytes in a file
        // system at 1048576 lies at 1089536 in the image.
        const uint64_t imageOffset = uint64_t(fs->offset) + uint64_t(run->addr) * fs->block_size;
        // Both the file side and the image side must follow on, or the merged run would map some
        // of the file to the wrong place.
        if (!runs.empty() && runs.back().fileOffset + runs.back().length == fileOffset &&
            runs.back().imageOffset + runs.back().length == imageOffset) {
            runs.back().length += length;
        } else {
            runs.push_back(ByteRun{fileOffset, imageOffset, length});
        }
    }
    return runs;
}

// Whether a block of runs now belongs to an allocated file.
bool AnyAllocated(const std::vector<ByteRun> &runs, TSK_FS_INFO *fs)
{
    for (const ByteRun &run : runs) {
        // Turns the mapping of RunsOf back into block numbers. The length is rounded up, as the
        // last block may be partly used: 5000 bytes of 4096-byte blocks are (5000 + 4095) / 4096 =
        // 2 blocks.
        const uint64_t first = (run.imageOffset - uint64_t(fs->offset)) / fs->block_size;
        const uint64_t count = (run.length + fs->block_size - 1) / fs->block_size;
        // The bound at last_block keeps block_getflags inside the file system, whatever length the
        // metadata claims.
        for (uint64_t b = first; b < first + count && b <= fs->last_block; ++b) {
            if ((fs->block_getflags(fs, TSK_DADDR_T(b)) & TSK_FS_BLOCK_FLAG_ALLOC) != 0) {
                return true;
            }
        }
    }
    return false;
}

// TSK calls this for each name it walks over, and the File frame goes out at once, so no list of
// files builds up here. Names that are passed over return TSK_WALK_CONT, so the walk goes on.
TSK_WALK_RET_ENUM OnName(TSK_FS_FILE *file, const char *parent, void *context)
{
    Walk &walk = *static_cast<Walk *>(context);
    if (file->name == nullptr || file->name->name == nullptr) {
        return TSK_WALK_CONT;
    }
    const std::string name = file->name->name;
    if (name == "." || name == ".." || file->name->type == TSK_FS_NAME_TYPE_VIRT ||
        file->name->type == TSK_FS_NAME_TYPE_VIRT_DIR) {
        return TSK_WALK_CONT; // TSK's own $MBR, $FAT1, $OrphanFiles, ...
    }
    // The name and the metadata each carry a type of their own, so the metadata is asked as well.
    if (file->meta != nullptr && (file->meta->type == TSK_FS_META_TYPE_VIRT ||
                                  file->meta->type == TSK_FS_META_TYPE_VIRT_DIR)) {
        return TSK_WALK_CONT;
    }
    FileInfo info;
    info.volume = walk.volume->info.index;
    // parent ends in a slash and has none in front: "docs/" and "a.txt" give "docs/a.txt". The
    // orphan test below relies on that form.
    info.path = std::string(parent != nullptr ? parent : "") + name;
    info.orphan = info.path.rfind("$OrphanFiles/", 0) == 0;
    info.inode = uint64_t(file->name->meta_addr);
    info.allocated = (file->name->flags & TSK_FS_NAME_FLAG_ALLOC) != 0 && !info.orphan;
    const bool folder = file->name->type == TSK_FS_NAME_TYPE_DIR ||
                        (file->meta != nullptr && file->meta->type == TSK_FS_META_TYPE_DIR);
    // A name without metadata still counts as a regular file unless its type says folder, but it
    // gets no size and no runs from here.
    info.regular = !folder && (file->meta == nullptr || file->meta->type == TSK_FS_META_TYPE_REG);
    if (file->meta != nullptr) {
        // A negative size would turn into a huge one in the cast, so it counts as 0.
        info.size = uint64_t(file->meta->size > 0 ? file->meta->size : 0);
        if (info.regular) {
            info.runs = RunsOf(file, walk.volume->fs);
            // Asked only of files that are not allocated: an allocated file's blocks are in use by
            // the file itself, so the answer would say nothing.
            if (!info.allocated) {
                info.overwritten = AnyAllocated(info.runs, walk.volume->fs);
            }
        }
    }
    if (!Send(FrameKind::File, EncodeFile(info))) {
        walk.broken = true;
        return TSK_WALK_STOP;
    }
    return TSK_WALK_CONT;
}

// The volume's unallocated blocks as runs of the image, merged where they
// follow each other; TSK reads only the allocation table for this.
struct FreeWalk {
    Volume *volume = nullptr;
    // The run still growing and not yet sent; length 0 means there is none.
    FreeRun run;
    bool broken = false;
};

// Having no run counts as success, so this can be called before the first block and again after
// the last.
bool SendRun(FreeWalk &walk)
{
    if (walk.run.length == 0) {
        return true;
    }
    const bool sent = Send(FrameKind::Free, EncodeFree(walk.run));
    walk.run.length = 0;
    return sent;
}

// Blocks come in rising order, so comparing with the end of the pending run is enough. With
// 512-byte blocks from offset 0, blocks 100 and 101 make one run at 51200 of 1024 bytes; block
// 105, at 53760, is not its end (52224), so that run is sent and a new one begun.
TSK_WALK_RET_ENUM OnFreeBlock(const TSK_FS_BLOCK *block, void *context)
{
    FreeWalk &walk = *static_cast<FreeWalk *>(context);
    const TSK_FS_INFO *fs = walk.volume->fs;
    const uint64_t at = uint64_t(fs->offset) + uint64_t(block->addr) * fs->block_size;
    if (walk.run.length != 0 && walk.run.imageOffset + walk.run.length == at) {
        walk.run.length += fs->block_size;
        return TSK_WALK_CONT;
    }
    if (!SendRun(walk)) {
        walk.broken = true;
        return TSK_WALK_STOP;
    }
    walk.run = FreeRun{walk.volume->info.index, at, fs->block_size};
    return TSK_WALK_CONT;
}

bool ListFree(Volume &volume)
{
    FreeWalk walk;
    walk.volume = &volume;
    TSK_FS_INFO *fs = volume.fs;
    // Blocks past the end of a truncated image hold nothing to read.
    const TSK_DADDR_T last = std::min(fs->last_block, fs->last_block_act);
    // AONLY asks for addresses alone, so OnFreeBlock must not look at a block's contents.
    const int flags = TSK_FS_BLOCK_WALK_FLAG_UNALLOC | TSK_FS_BLOCK_WALK_FLAG_AONLY |
                      TSK_FS_BLOCK_WALK_FLAG_META | TSK_FS_BLOCK_WALK_FLAG_CONT;
    if (tsk_fs_block_walk(fs, fs->first_block, last, TSK_FS_BLOCK_WALK_FLAG_ENUM(flags),
                          OnFreeBlock, &walk) != 0) {
        const std::string where =
            volume.info.index == 0 ? std::string() : "p" + std::to_string(volume.info.index);
        // Only a warning: the runs found before the error still stand.
        if (!SendText(FrameKind::Warning, where,
                      "its free space could not be listed: " + LastError())) {
            return false;
        }
    }
    // OnFreeBlock sends a run only when the next begins, so the last one is still pending here.
    return !walk.broken && SendRun(walk);
}

// Each Volume frame goes before the File and Free frames that belong to it, and Listed closes the
// listing, also when there are no volumes. An error of TSK becomes a warning and the next volume
// follows; false is for a host that cannot be written to.
bool List(std::vector<Volume> &volumes, bool free)
{
    for (Volume &volume : volumes) {
        if (!Send(FrameKind::Volume, EncodeVolume(volume.info))) {
            return false;
        }
        Walk walk{&volume};
        const int flags = TSK_FS_DIR_WALK_FLAG_ALLOC | TSK_FS_DIR_WALK_FLAG_UNALLOC |
                          TSK_FS_DIR_WALK_FLAG_RECURSE;
        if (tsk_fs_dir_walk(volume.fs, volume.fs->root_inum, TSK_FS_DIR_WALK_FLAG_ENUM(flags),
                            OnName, &walk) != 0) {
            // What was listed before the error stays listed.
            const std::string where =
                volume.info.index == 0 ? std::string() : "p" + std::to_string(volume.info.index);
            if (!SendText(FrameKind::Warning, where, LastError())) {
                return false;
            }
        }
        if (walk.broken || (free && !ListFree(volume))) {
            return false;
        }
    }
    return Send(FrameKind::Listed, {});
}

// One file's bytes, at most limit of them.
bool SendFile(std::vector<Volume> &volumes, uint32_t index, uint64_t inode, uint64_t limit)
{
    TSK_FS_INFO *fs = nullptr;
    // index is the partition's number, not its place in the vector: if p1 had no readable file
    // system, volumes[0] has index 2.
    for (Volume &v : volumes) {
        if (v.info.index == index) {
            fs = v.fs;
        }
    }
    Writer end;
    TSK_FS_FILE *file =
        fs == nullptr ? nullptr : tsk_fs_file_open_meta(fs, nullptr, TSK_INUM_T(inode));
    // A file that cannot be opened is still answered, by a DataEnd with 0 and the reason, and the
    // reader stays ready for the next request.
    if (file == nullptr || file->meta == nullptr) {
        end.U8(0);
        end.Text(fs == nullptr ? std::string("no such volume") : LastError());
        if (file != nullptr) {
            tsk_fs_file_close(file);
        }
        return Send(FrameKind::DataEnd, end.Bytes());
    }
    const uint64_t size = uint64_t(file->meta->size > 0 ? file->meta->size : 0);
    const uint64_t want = std::min(size, limit);
    std::vector<char> buffer(kDataChunk);
    uint64_t at = 0;
    std::string error;
    while (at < want) {
        const size_t n = size_t(std::min<uint64_t>(kDataChunk, want - at));
        const ssize_t got =
            tsk_fs_file_read(file, TSK_OFF_T(at), buffer.data(), n, TSK_FS_FILE_READ_FLAG_NONE);
        // Bytes are still due while at is below want, so even a read of 0 is an error here.
        if (got <= 0) {
            error = got < 0 ? LastError() : "the data ends early";
            break;
        }
        if (!Send(FrameKind::Data, std::string_view(buffer.data(), size_t(got)))) {
            tsk_fs_file_close(file);
            return false;
        }
        // A read may give fewer bytes than asked; the next starts where it ended.
        at += uint64_t(got);
    }
    tsk_fs_file_close(file);
    // 1 when all the bytes wanted were sent, else 0 and the reason. Data frames sent before an
    // error are not taken back, so only this frame tells whether they are complete.
    end.U8(error.empty() ? 1 : 0);
    end.Text(error);
    return Send(FrameKind::DataEnd, end.Bytes());
}

// The image's own bytes from offset, at most limit of them and none past
// its end.
bool SendImageBytes(TSK_IMG_INFO *image, uint64_t offset, uint64_t limit)
{
    const uint64_t size = uint64_t(image->size > 0 ? image->size : 0);
    // offset is compared first, as size - offset would wrap past the end; offset + limit is never
    // formed, as it could overflow. With size 1000, offset 900 and limit 512, 100 bytes are sent.
    // An offset at or past the end gives no bytes and no error.
    const uint64_t want = offset >= size ? 0 : std::min(limit, size - offset);
    std::vector<char> buffer(kDataChunk);
    uint64_t at = 0;
    std::string error;
    while (at < want) {
        const size_t n = size_t(std::min<uint64_t>(kDataChunk, want - at));
        const ssize_t got = tsk_img_read(image, TSK_OFF_T(offset + at), buffer.data(), n);
        if (got <= 0) {
            error = got < 0 ? LastError() : "the image ends early";
            break;
        }
        if (!Send(FrameKind::Data, std::string_view(buffer.data(), size_t(got)))) {
            return false;
        }
        at += uint64_t(got);
    }
    Writer end;
    end.U8(error.empty() ? 1 : 0);
    end.Text(error);
    return Send(FrameKind::DataEnd, end.Bytes());
}

// False both when the input ends between requests and when it ends inside one; Serve returns
// either way.
bool ReadExact(void *buffer, size_t size)
{
    auto *p = static_cast<char *>(buffer);
    size_t at = 0;
    while (at < size) {
        const ssize_t n = ::read(STDIN_FILENO, p + at, size - at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        at += size_t(n);
    }
    return true;
}

// Requests until standard input ends.
void Serve(TSK_IMG_INFO *image, std::vector<Volume> &volumes)
{
    for (;;) {
        unsigned char header[5];
        if (!ReadExact(header, sizeof header)) {
            return;
        }
        // One byte of kind, then the payload's length with the lowest byte first: 00 02 00 00 is
        // 512.
        const uint32_t length = uint32_t(header[1]) | uint32_t(header[2]) << 8 |
                                uint32_t(header[3]) << 16 | uint32_t(header[4]) << 24;
        // Checked before the payload is allocated, so that a length read from the stream cannot
        // ask for more than kMaxPayload.
        if (length > kMaxPayload) {
            return;
        }
        std::string payload(length, '\0');
        if (!ReadExact(payload.data(), length)) {
            return;
        }
        Reader r(payload);
        if (FrameKind(header[0]) == FrameKind::ReadImage) {
            auto offset = r.U64();
            auto limit = r.U64();
            if (!offset || !limit || !r.AtEnd() || !SendImageBytes(image, *offset, *limit)) {
                return;
            }
            continue;
        }
        auto volume = r.U32();
        auto inode = r.U64();
        auto limit = r.U64();
        // A kind other than these two, or a missing field, ends the serving. A file that cannot be
        // read does not: SendFile returns false only when a frame could not be sent.
        if (FrameKind(header[0]) != FrameKind::Read || !volume || !inode || !limit ||
            !SendFile(volumes, *volume, *inode, *limit)) {
            return;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // With SIGPIPE ignored, a write to a host that has gone fails with an error instead of killing
    // the process, and WriteAll can report it.
    std::signal(SIGPIPE, SIG_IGN);
    // --free: the free space is listed too, and an image without a file
    // system is listed as one free run rather than refused.
    const bool free = argc == 3 && std::strcmp(argv[1], "--free") == 0;
    if (argc != 2 && !free) {
        static const char usage[] = "usage: pfs-image-reader [--free] IMAGE (started by pfsconv)\n";
        (void)!::write(STDERR_FILENO, usage, sizeof usage - 1);
        return 2;
    }
    TSK_IMG_INFO *image = tsk_img_open_utf8_sing(argv[argc - 1], TSK_IMG_TYPE_DETECT, 0);
    if (image == nullptr) {
        SendText(FrameKind::Fatal, {}, LastError());
        return 1;
    }
    std::vector<Volume> volumes;
    TSK_VS_INFO *table = tsk_vs_open(image, 0, TSK_VS_TYPE_DETECT);
    if (table != nullptr) {
        uint32_t number = 0;
        for (TSK_PNUM_T i = 0; i < table->part_count; ++i) {
            const TSK_VS_PART_INFO *part = tsk_vs_part_get(table, i);
            if (part == nullptr || (part->flags & TSK_VS_PART_FLAG_ALLOC) == 0) {
                continue;
            }
            // Counted before the file system is opened, so a partition that cannot be read keeps
            // its number and the later ones do not shift. Entries not marked allocated are not
            // counted.
            ++number;
            TSK_FS_INFO *fs = tsk_fs_open_vol(part, TSK_FS_TYPE_DETECT);
            if (fs == nullptr) {
                SendText(FrameKind::Warning, "p" + std::to_string(number),
                         "no file system could be read in the partition: " + LastError());
                continue;
            }
            volumes.push_back(
                Volume{VolumeInfo{number, uint64_t(fs->offset), tsk_fs_type_toname(fs->ftype),
                                  fs->block_size, uint64_t(fs->block_count)},
                       fs});
        }
    }
    // Drops what the search for a partition table left behind, so that a NoImage text below tells
    // of the file system instead.
    tsk_error_reset();
    // Only an image without a partition table is tried as one file system. With a table but no
    // readable partition, volumes stays empty and the listing holds just the warnings.
    if (volumes.empty() && table == nullptr) {
        TSK_FS_INFO *fs = tsk_fs_open_img(image, 0, TSK_FS_TYPE_DETECT);
        if (fs != nullptr) {
            volumes.push_back(Volume{VolumeInfo{0, 0, tsk_fs_type_toname(fs->ftype), fs->block_size,
                                                uint64_t(fs->block_count)},
                                     fs});
        }
    }
    if (volumes.empty() && table == nullptr) {
        if (!free) {
            // Finding no file system is an answer, not a failure, hence the exit code 0.
            SendText(FrameKind::NoImage, {}, LastError());
            return 0;
        }
        tsk_error_reset();
        // Volume 0 from offset 0 over the whole size. List then has no volumes to go through and
        // only adds the closing Listed.
        const FreeRun whole{0, 0, uint64_t(image->size > 0 ? image->size : 0)};
        if (!Send(FrameKind::Free, EncodeFree(whole))) {
            return 1;
        }
    }
    if (!List(volumes, free)) {
        return 1;
    }
    Serve(image, volumes);
    // The file systems are closed before the table and the image, which they were opened from.
    for (Volume &v : volumes) {
        tsk_fs_close(v.fs);
    }
    if (table != nullptr) {
        tsk_vs_close(table);
    }
    tsk_img_close(image);
    return 0;
}
