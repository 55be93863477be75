// A disk image as a batch reads it: its listing, taken when the batch is
// planned, and the bytes of its files, read through the image reader while
// the batch converts them. The items of one image share one source; the
// reader is started when a file is first asked for and ended when the last
// item that needs it has been read, so that a batch of many images keeps
// few readers at a time.
#ifndef PFS_CONVERT_IMAGE_SOURCE_H
#define PFS_CONVERT_IMAGE_SOURCE_H

#include "images/image_client.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pfs::convert {

class ImageSource {
  public:
    // name: how records name an image inside another image
    // (OUTER#PATH, escaped already), whose bytes the reader reads from a
    // copy at image; keep holds that copy for as long as the source lives.
    ImageSource(std::filesystem::path image,
                std::filesystem::path reader,
                images::ClientLimits limits,
                std::unique_ptr<images::ImageClient> client,
                std::string name = {},
                std::shared_ptr<void> keep = nullptr);

    const std::filesystem::path &Image() const { return image_; }
    // The image inside another image: its name, OUTER#PATH; empty for an
    // image on disk, named by Image().
    const std::string &NestedName() const { return name_; }

    // The bytes of file (at most limit; of a carved one, the image's bytes
    // at its run); false with error. Safe to call from several threads:
    // the reader answers one request at a time.
    bool Read(const images::FileInfo &file,
              uint64_t limit,
              std::vector<uint8_t> &bytes,
              std::string &error,
              const std::function<bool()> &stop = nullptr);

    // The same, the bytes handed to sink piece by piece and none kept (a
    // carved file's, at most a few MiB, in one piece).
    bool ReadTo(const images::FileInfo &file,
                uint64_t limit,
                const std::function<void(std::string_view)> &sink,
                std::string &error,
                const std::function<bool()> &stop = nullptr);

    // The image's own bytes from offset (at most limit), as Read.
    bool ReadImage(uint64_t offset,
                   uint64_t limit,
                   std::vector<uint8_t> &bytes,
                   std::string &error,
                   const std::function<bool()> &stop = nullptr);

    // The number of reads still to come: at zero the reader is ended.
    void ExpectReads(size_t count);
    void ReadDone();
    // Ends the reader now (the plan is done with it).
    void Close();

  private:
    // The reader, started again where it was ended; false with error.
    bool Started(std::string &error, const std::function<bool()> &stop);

    std::filesystem::path image_;
    std::string name_;
    std::shared_ptr<void> keep_;
    std::filesystem::path reader_;
    images::ClientLimits limits_;
    std::mutex mutex_;
    std::unique_ptr<images::ImageClient> client_;
    std::string failure_; // the reader could not be started again
    size_t pending_ = 0;
};

} // namespace pfs::convert

#endif
