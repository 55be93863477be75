// Fuzz target image_frames: the bytes a disk-image reader sends on its pipe,
// taken as hostile. /bin/cat stands in for the reader and sends the input as
// it is, so that the host's side of the pipe (frames.h, image_client.h)
// reads it as it reads the reader: the listing, then the replies to a read
// of each file listed. Opening must end with an image, no image or one
// error, and reading a file with its bytes (never more than asked for) or an
// error; no input may crash the host, hang it past its silence limit or
// make it allocate without bound.
#include "harness/events.h"
#include "images/image_client.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace pfs;

namespace {

constexpr const char *kTarget = "image_frames";
// The most bytes asked for of one file, and the files read of a listing.
constexpr uint64_t kReadLimit = 1 << 16;
constexpr size_t kFilesRead = 8;

// The file cat sends, rewritten for each input and removed at exit.
struct InputFile {
    std::string path = "/tmp/pfs-fuzz-image-frames-" + std::to_string(::getpid());
    ~InputFile() { ::unlink(path.c_str()); }
};

std::string InputPath()
{
    static const InputFile file;
    return file.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = InputPath();
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
        std::fclose(f);
        if (!written) {
            return 0;
        }
    } else {
        return 0;
    }
    images::ClientLimits limits;
    limits.silence = std::chrono::milliseconds(2000);
    limits.maxFiles = 1024;
    std::unique_ptr<images::ImageClient> client;
    images::Listing listing;
    std::string error;
    const images::OpenOutcome outcome =
        images::ImageClient::Open("/bin/cat", path, limits, client, listing, error);
    if (outcome == images::OpenOutcome::Failed && error.empty()) {
        fuzz::Fail(kTarget, "a failed opening without an error");
    }
    if (outcome != images::OpenOutcome::Image) {
        return 0;
    }
    if (listing.files.size() > limits.maxFiles) {
        fuzz::Fail(kTarget, "a listing longer than its limit");
    }
    for (size_t i = 0; i < listing.files.size() && i < kFilesRead; ++i) {
        const images::FileInfo &file = listing.files[i];
        std::vector<uint8_t> bytes;
        error.clear();
        const bool read = client->ReadFile(file.volume, file.inode, kReadLimit, bytes, error);
        if (bytes.size() > kReadLimit) {
            fuzz::Fail(kTarget, "more bytes than were asked for");
        }
        if (!read && error.empty()) {
            fuzz::Fail(kTarget, "a failed read without an error");
        }
    }
    return 0;
}
