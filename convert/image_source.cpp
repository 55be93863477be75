/*
 * Serves bytes from one disk image through a reader client that may be absent between reads. The
 * reading methods take the mutex, let Started() open the client if there is none, then forward the
 * request to it. ExpectReads() and ReadDone() count down the reads still due and drop the client
 * at zero, while Close() drops it at once.
 */
#include "convert/image_source.h"

#include <algorithm>

namespace pfs::convert {

ImageSource::ImageSource(std::filesystem::path image,
                         std::filesystem::path reader,
                         images::ClientLimits limits,
                         std::unique_ptr<images::ImageClient> client,
                         std::string name,
                         std::shared_ptr<void> keep)
    : image_(std::move(image)), name_(std::move(name)), keep_(std::move(keep)),
      reader_(std::move(reader)), limits_(limits), client_(std::move(client))
{
}

// The caller must hold mutex_, since this may replace client_ and set failure_.
bool ImageSource::Started(std::string &error, const std::function<bool()> &stop)
{
    // A failed start is kept, so later reads report the same error without another attempt.
    if (!failure_.empty()) {
        error = failure_;
        return false;
    }
    if (!client_) {
        images::Listing ignored;
        if (images::ImageClient::Open(reader_, image_, limits_, client_, ignored, error, stop) !=
            images::OpenOutcome::Image) {
            // An empty failure_ means no failure, so an outcome that came without a message needs
            // one here.
            if (error.empty()) {
                error = "the image could not be read: it no longer holds a file system";
            }
            failure_ = error;
            client_.reset();
            return false;
        }
    }
    return true;
}

bool ImageSource::Read(const images::FileInfo &file,
                       uint64_t limit,
                       std::vector<uint8_t> &bytes,
                       std::string &error,
                       const std::function<bool()> &stop)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Started(error, stop)) {
        return false;
    }
    if (file.carved) {
        const uint64_t offset = file.runs.empty() ? 0 : file.runs.front().imageOffset;
        if (!client_->ReadImage(offset, std::min(limit, file.size), bytes, error, stop)) {
            return false;
        }
        // With limit 4096 and size 1000, 1000 bytes are enough and 999 are an error.
        if (bytes.size() < std::min(limit, file.size)) {
            error = "the file could not be read: the image ends early";
            return false;
        }
        return true;
    }
    return client_->ReadFile(file.volume, file.inode, limit, bytes, error, stop);
}

bool ImageSource::ReadTo(const images::FileInfo &file,
                         uint64_t limit,
                         const std::function<void(std::string_view)> &sink,
                         std::string &error,
                         const std::function<bool()> &stop)
{
    // Handled before locking: Read() takes mutex_ itself, and a std::mutex must not be locked
    // twice by one thread.
    if (file.carved) {
        std::vector<uint8_t> bytes;
        if (!Read(file, limit, bytes, error, stop)) {
            return false;
        }
        sink(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
        return true;
    }
    // The lock is held while sink receives the pieces, so sink must not call back into this
    // source.
    std::lock_guard<std::mutex> lock(mutex_);
    return Started(error, stop) &&
           client_->ReadFileTo(file.volume, file.inode, limit, sink, error, stop);
}

bool ImageSource::ReadImage(uint64_t offset,
                            uint64_t limit,
                            std::vector<uint8_t> &bytes,
                            std::string &error,
                            const std::function<bool()> &stop)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return Started(error, stop) && client_->ReadImage(offset, limit, bytes, error, stop);
}

void ImageSource::ExpectReads(size_t count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ = count;
}

void ImageSource::ReadDone()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // After ExpectReads(2) the second call ends the client. The test for zero keeps a surplus call
    // from wrapping the unsigned count.
    if (pending_ > 0 && --pending_ == 0) {
        client_.reset();
    }
}

void ImageSource::Close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // pending_ stays as it is, and a later read opens the client again.
    client_.reset();
}

} // namespace pfs::convert
