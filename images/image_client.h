// The host's side of the disk-image reader: starts the reader program on
// one image with posix_spawn (never fork, so threaded callers are safe),
// reads its listing and then a file's bytes at a time. Everything the
// reader sends is bounded (frame size, files listed, bytes per file, time
// without a word), so that a crash or a hang inside The Sleuth Kit on a
// hostile image becomes one error for that image.
#ifndef PFS_IMAGES_IMAGE_CLIENT_H
#define PFS_IMAGES_IMAGE_CLIENT_H

#include "images/frames.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace pfs::images {

struct ClientLimits {
    // The longest the reader may stay silent before it is taken as hung.
    std::chrono::milliseconds silence{30000};
    // The most names one listing may hold (a floppy has a few hundred; a
    // large FAT32 disk some hundred thousand).
    uint64_t maxFiles = uint64_t{1} << 22;
    // The reader also lists the image's free space (Listing::free), and an
    // image in which it finds no file system is listed as free space whole
    // rather than taken for no image.
    bool freeSpace = false;
};

// A part of the image that could not be read while listing it.
struct ListingWarning {
    std::string where; // "p2", or empty for the whole image
    std::string text;
};

struct Listing {
    std::vector<VolumeInfo> volumes;
    std::vector<FileInfo> files;
    std::vector<ListingWarning> warnings;
    // With ClientLimits::freeSpace: the unallocated runs, and whether the
    // one run is the whole image (no volume and no file system found).
    std::vector<FreeRun> free;
    bool wholeImage = false;
};

enum class OpenOutcome {
    Image,    // the reader found volumes or file systems: listing is set
    NotImage, // nothing in it that The Sleuth Kit reads
    Failed,   // the image could not be read: error says why
};

class ImageClient {
  public:
    ~ImageClient();
    ImageClient(const ImageClient &) = delete;
    ImageClient &operator=(const ImageClient &) = delete;

    // Starts reader on image and reads its listing. stop, asked while
    // waiting, ends the wait (Failed, "interrupted").
    static OpenOutcome Open(const std::filesystem::path &reader,
                            const std::filesystem::path &image,
                            const ClientLimits &limits,
                            std::unique_ptr<ImageClient> &client,
                            Listing &listing,
                            std::string &error,
                            const std::function<bool()> &stop = nullptr);

    // The bytes of one file (at most limit of them); false with error when
    // they could not all be read. After a failure of the reader itself
    // every later call fails with the same error.
    bool ReadFile(uint32_t volume,
                  uint64_t inode,
                  uint64_t limit,
                  std::vector<uint8_t> &bytes,
                  std::string &error,
                  const std::function<bool()> &stop = nullptr);
    // The same, each piece of the bytes handed to sink as it comes and
    // none kept, so that a large file is read in little memory.
    bool ReadFileTo(uint32_t volume,
                    uint64_t inode,
                    uint64_t limit,
                    const std::function<void(std::string_view)> &sink,
                    std::string &error,
                    const std::function<bool()> &stop = nullptr);

    // The image's own bytes from offset (at most limit, none past its end),
    // as ReadFile.
    bool ReadImage(uint64_t offset,
                   uint64_t limit,
                   std::vector<uint8_t> &bytes,
                   std::string &error,
                   const std::function<bool()> &stop = nullptr);

  private:
    ImageClient(pid_t pid, int requests, int replies, ClientLimits limits);

    enum class Got { Frame, Closed, Failed };
    // One frame, or why none came; the reader's end turned into words.
    Got Next(FrameKind &kind, std::string &payload, const std::function<bool()> &stop);
    bool ReadExact(char *buffer, size_t size, const std::function<bool()> &stop);
    bool Request(const std::string &frame);
    // Sends a request for bytes and hands the Data frames that answer it
    // to sink.
    bool Answer(const std::string &request,
                uint64_t limit,
                const std::function<void(std::string_view)> &sink,
                std::string &error,
                const std::function<bool()> &stop);
    // Ends the reader (killed unless it has ended) and says how it ended.
    std::string Reap(bool kill);
    void Fail(std::string why);

    pid_t pid_;
    int requests_; // the reader's standard input
    int replies_;  // its standard output
    ClientLimits limits_;
    std::string failure_; // set once the reader failed
    bool reaped_ = false;
};

// The reader program: PFS_IMAGE_READER when set, else in the folder of
// PFSFILTER_MODULE or the module folders (host::ModuleFolders), as the
// renderer modules are found; empty when none is there.
std::filesystem::path FindReader();

} // namespace pfs::images

#endif
