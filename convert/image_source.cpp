#include "convert/image_source.h"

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

bool ImageSource::Read(const images::FileInfo &file,
                       uint64_t limit,
                       std::vector<uint8_t> &bytes,
                       std::string &error,
                       const std::function<bool()> &stop)
{
    bytes.clear();
    return ReadTo(
        file, limit,
        [&](std::string_view piece) { bytes.insert(bytes.end(), piece.begin(), piece.end()); },
        error, stop);
}

bool ImageSource::ReadTo(const images::FileInfo &file,
                         uint64_t limit,
                         const std::function<void(std::string_view)> &sink,
                         std::string &error,
                         const std::function<bool()> &stop)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_.empty()) {
        error = failure_;
        return false;
    }
    if (!client_) {
        images::Listing ignored;
        if (images::ImageClient::Open(reader_, image_, limits_, client_, ignored, error, stop) !=
            images::OpenOutcome::Image) {
            if (error.empty()) {
                error = "the image could not be read: it no longer holds a file system";
            }
            failure_ = error;
            client_.reset();
            return false;
        }
    }
    return client_->ReadFileTo(file.volume, file.inode, limit, sink, error, stop);
}

void ImageSource::ExpectReads(size_t count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ = count;
}

void ImageSource::ReadDone()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_ > 0 && --pending_ == 0) {
        client_.reset();
    }
}

void ImageSource::Close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    client_.reset();
}

} // namespace pfs::convert
