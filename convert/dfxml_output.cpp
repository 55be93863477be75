#include "convert/dfxml_output.h"

#include "convert/convert_file.h"
#include "convert/publisher.h"
#include "digest/sha256.h"
#include "records/utc_time.h"

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <ostream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace pfs::convert {

namespace fs = std::filesystem;

namespace {

// Whether the file at path is a DFXML document of ours: its namespace in
// its first kilobyte.
bool IsOurDfxml(const fs::path &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    char head[1024];
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    return got > 0 && std::string_view(head, size_t(got)).find(records::kPfsDfxmlNamespace) !=
                          std::string_view::npos;
}

bool SameFile(const struct stat &a, const fs::path &path)
{
    struct stat b;
    return ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name records give the image a file inside it is read from.
std::string ContainerOf(const BatchItem &item)
{
    return item.image->NestedName().empty() ? item.image->Image().string()
                                            : item.image->NestedName();
}

// The digest of a file inside an image, read through it as it passes (a
// file of any size in little memory); none when it cannot be read whole.
std::optional<std::string> DigestInImage(const BatchItem &item)
{
    digest::Sha256 sha256;
    uint64_t read = 0;
    std::string error;
    const bool whole = item.image->ReadTo(
        *item.inner, item.inner->size,
        [&](std::string_view piece) {
            sha256.Add(piece);
            read += piece.size();
        },
        error);
    if (!whole || read != item.inner->size) {
        return std::nullopt;
    }
    return sha256.Hex();
}

} // namespace

std::string
DfxmlOutput::SettlePlace(const fs::path &target, std::vector<BatchItem> &items, bool replace)
{
    struct stat existing;
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        const auto isTarget = [&](const BatchItem &item) {
            return !item.image && !item.escapedName && item.regular &&
                   SameFile(existing, item.input);
        };
        const auto found = std::find_if(items.begin(), items.end(), isTarget);
        if (found != items.end()) {
            // One this converter wrote, found by the walk, is no input: it
            // leaves the batch, and is replaced at its end.
            if (found->named || !IsOurDfxml(target)) {
                return Describe(Refusal::IsInput, target);
            }
            items.erase(std::remove_if(items.begin(), items.end(), isTarget), items.end());
        }
    }
    // Its folder must be there now, not only when the batch is done.
    std::error_code ec;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::is_directory(folder, ec)) {
        return "its folder " + folder.string() + " does not exist";
    }
    const Refusal refusal = Publisher::Check(target, PublishRules{replace, [] { return false; }});
    if (refusal == Refusal::Exists) {
        return Describe(refusal, target) + " (use --force)";
    }
    return refusal == Refusal::None ? std::string() : Describe(refusal, target);
}

DfxmlOutput::DfxmlOutput(fs::path target,
                         const std::vector<BatchItem> &items,
                         DfxmlCreator creator,
                         bool replace)
    : target_(std::move(target)), items_(items), creator_(std::move(creator)), replace_(replace),
      startTime_(records::Rfc3339(records::RecordTime())), records_(items.size())
{
}

void DfxmlOutput::Add(const BatchItem &item, const records::FileRecord &record)
{
    const size_t i = size_t(&item - items_.data());
    std::lock_guard<std::mutex> lock(mutex_);
    if (i < records_.size()) {
        records_[i] = record;
    }
}

records::DfxmlDocument DfxmlOutput::Document()
{
    records::DfxmlDocument d;
    d.program = creator_.program;
    d.version = creator_.version;
    d.commandLine = creator_.commandLine;
    d.startTime = startTime_;
    // The images by the name records give them, and the place of each of
    // their file systems by the reader's index.
    std::map<std::string, std::pair<size_t, std::map<uint32_t, size_t>>> images;
    std::set<ImageSource *> read; // sources read for digests here
    for (size_t i = 0; i < items_.size(); ++i) {
        const BatchItem &item = items_[i];
        if (!records_[i]) {
            continue;
        }
        const records::FileRecord &record = *records_[i];
        if (item.container) {
            records::DfxmlImage image{item.input.string(), item.escapedName, {}, {}};
            std::map<uint32_t, size_t> places;
            for (const images::VolumeInfo &v : item.volumes) {
                places[v.index] = image.volumes.size();
                image.volumes.push_back({uint32_t(image.volumes.size() + 1),
                                         v.offset,
                                         v.type,
                                         v.blockSize,
                                         v.blockCount,
                                         {}});
            }
            images[image.name] = {d.images.size(), std::move(places)};
            d.images.push_back(std::move(image));
            // An image inside an image is also a file of the outer one.
            if (!item.image || !item.inner) {
                continue;
            }
        }
        if (item.image && item.inner) {
            const auto image = images.find(ContainerOf(item));
            if (image == images.end()) {
                continue;
            }
            const auto place = image->second.second.find(item.inner->volume);
            const bool inVolume = place != image->second.second.end();
            if (!inVolume && !item.inner->carved) {
                continue;
            }
            records::DfxmlFile file;
            // A carved document has no inode; one carved from an image
            // without a file system lies in no volume and is named as its
            // record names it (IMAGE#[unallocated]/0x...).
            file.filename = inVolume ? item.inner->path : item.input.string();
            file.size = item.inner->size;
            file.allocated = item.inner->allocated && !item.inner->carved;
            file.carved = item.inner->carved;
            if (!file.carved) {
                file.inode = item.inner->inode;
            }
            for (const images::ByteRun &run : item.inner->runs) {
                file.runs.push_back({run.fileOffset, run.imageOffset, run.length});
            }
            file.sha256 = record.sha256;
            if (!file.sha256) {
                file.sha256 = DigestInImage(item);
                read.insert(item.image.get());
            }
            file.record = record;
            if (inVolume) {
                d.images[image->second.first].volumes[place->second].files.push_back(
                    std::move(file));
            } else {
                d.images[image->second.first].carved.push_back(std::move(file));
            }
            continue;
        }
        if (!item.escapedName && item.regular && !item.image) {
            records::DfxmlFile file;
            file.filename = item.input.string();
            file.size = record.size;
            file.sha256 = record.sha256;
            file.record = record;
            d.filesOnDisk.push_back(std::move(file));
        }
    }
    // The readers started again for digests end here, not with the batch.
    for (ImageSource *source : read) {
        source->Close();
    }
    return d;
}

bool DfxmlOutput::Publish(std::string &error)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string text = records::DfxmlText(Document());
    Publisher publisher({}, NewFileMode());
    const ConversionResult result =
        WriteToFile(target_, publisher, PublishRules{replace_, [] { return false; }},
                    [&](std::ostream &out, const fs::path &) {
                        out.write(text.data(), std::streamsize(text.size()));
                        return ConversionResult{Outcome::Converted};
                    });
    if (result.Written()) {
        return true;
    }
    error = result.refusal != Refusal::None ? Describe(result.refusal, target_) : result.reason;
    return false;
}

} // namespace pfs::convert
