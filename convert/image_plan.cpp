#include "convert/image_plan.h"

#include "host/identify.h"
#include "host/stream.h"
#include "records/disk_image_facts.h"
#include "records/name_encoding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <unistd.h>

namespace pfs::convert {
namespace fs = std::filesystem;

namespace {

bool HasImageExtension(const fs::path &path)
{
    static constexpr std::array<std::string_view, 10> kExtensions = {
        ".img", ".ima", ".dsk", ".vfd", ".flp", ".001", ".e01", ".iso", ".vhd", ".vmdk"};
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

bool EndsWithBootSignature(const fs::path &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    unsigned char tail[2] = {0, 0};
    const bool read = ::pread(fd, tail, 2, 510) == 2;
    ::close(fd);
    return read && tail[0] == 0x55 && tail[1] == 0xAA;
}

// Whether the image's bytes are the disk's own (raw or split raw), not an
// acquisition or virtual-disk format that wraps them: E01/Ex01/L01 begin
// with their signature, VMDK with its own or a text descriptor, VHD with
// "conectix" at its start (dynamic) or in its last sector (fixed).
bool IsRawImage(const fs::path &path)
{
    static constexpr std::array<std::string_view, 6> kWrapped = {
        std::string_view("EVF\x09\x0d\x0a\xff\x00", 8),
        std::string_view("EVF2\x0d\x0a\x81\x00", 8),
        std::string_view("LVF\x09\x0d\x0a\xff\x00", 8),
        "KDMV",
        "# Disk DescriptorFile",
        "conectix"};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    char head[32] = {};
    char footer[8] = {};
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    const off_t end = ::lseek(fd, 0, SEEK_END);
    const bool hasFooter = end >= 512 && ::pread(fd, footer, sizeof footer, end - 512) == 8;
    ::close(fd);
    for (const std::string_view magic : kWrapped) {
        if (got >= ssize_t(magic.size()) && std::memcmp(head, magic.data(), magic.size()) == 0) {
            return false;
        }
    }
    return !(hasFooter && std::memcmp(footer, "conectix", 8) == 0);
}

// TSK's names of the FAT file systems.
bool HoldsFat(std::string_view fileSystems)
{
    for (const std::string_view fat : {"fat12", "fat16", "fat32"}) {
        if (fileSystems.find(fat) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// TSK's names of the image's file systems, each once: "fat12", "fat16,ntfs".
std::string FileSystemsOf(const images::Listing &listing)
{
    std::string types;
    for (const images::VolumeInfo &v : listing.volumes) {
        if (types.find(v.type) == std::string::npos) {
            types += (types.empty() ? "" : ",") + v.type;
        }
    }
    return types;
}

// A path inside an image as a relative path under OUTDIR: a component that
// would climb (".."), stay (".") or vanish is written "_", so that no name
// in an image places an output outside its folder.
fs::path SafeRelative(std::string_view innerPath)
{
    fs::path out;
    size_t at = 0;
    while (at <= innerPath.size()) {
        size_t end = innerPath.find('/', at);
        if (end == std::string_view::npos) {
            end = innerPath.size();
        }
        std::string part(innerPath.substr(at, end - at));
        if (part.empty() || part == "." || part == "..") {
            part = "_";
        }
        out /= part;
        at = end + 1;
    }
    return out;
}

// The file's first bytes through the host's detector; a file that cannot
// be read counts as a document, so that its conversion says why.
// boot: its first sector ends with the boot signature.
PlanIdentity IdentifyInside(ImageSource &source, const images::FileInfo &file, bool &boot)
{
    std::vector<uint8_t> head;
    std::string error;
    if (!source.Read(file, host::kIdentifyBytes, head, error)) {
        return {};
    }
    boot = head.size() >= 512 && head[510] == 0x55 && head[511] == 0xAA;
    host::MemoryStream stream(std::move(head));
    std::optional<host::Format> format = host::Identify(stream);
    return {format.has_value(), format};
}

// "-1234" before the extension: the name of a deleted file whose
// recovered name is taken already.
fs::path WithInode(const fs::path &output, uint64_t inode)
{
    fs::path renamed = output.parent_path() / output.stem();
    renamed += "-" + std::to_string(inode);
    renamed += output.extension();
    return renamed;
}

// Where a walk reads an image from and how it names it: an image on disk,
// or a copy of one inside another image, read one level deep.
struct WalkTarget {
    fs::path read;              // the path the reader opens
    std::string name;           // IMAGE, escaped as names inside it begin
    fs::path folder;            // where the outputs of its files go
    std::shared_ptr<void> keep; // the copy of an image inside an image
    bool nested = false;
};

WalkTarget TargetOnDisk(const BatchItem &image)
{
    std::string name = records::ContainerName(image.input.string(), "");
    name.pop_back(); // the separator
    return {image.input, name, image.output.parent_path() / image.input.filename(), nullptr, false};
}

// An unlinked temporary file holding bytes, kept open: the reader opens it
// through this process's descriptor, and nothing is left behind however
// the run ends.
struct TemporaryCopy {
    int fd = -1;
    ~TemporaryCopy()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    fs::path Path() const
    {
        return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
    }
};

std::shared_ptr<TemporaryCopy> CopyToTemporary(const std::vector<uint8_t> &bytes)
{
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec);
    auto copy = std::make_shared<TemporaryCopy>();
    copy->fd =
        ::open((ec ? fs::path("/tmp") : folder).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (copy->fd < 0) {
        return nullptr;
    }
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(copy->fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0) {
            return nullptr;
        }
        at += size_t(n);
    }
    return copy;
}

std::vector<BatchItem> Walk(BatchItem image,
                            std::unique_ptr<images::ImageClient> client,
                            const images::Listing &listing,
                            const fs::path &reader,
                            const PlanOptions &options,
                            std::vector<std::string> *folders,
                            const WalkTarget &target);

// The documents found in the image's free space, added to inside as items
// made by named (from the inner path) and identified already; a scan that
// ended early adds an item that fails with why. The clusters of deleted
// entries identified as documents are read through their entries and not
// carved again. Returns the number of documents added.
size_t AddCarved(std::vector<BatchItem> &inside,
                 const std::shared_ptr<ImageSource> &source,
                 const images::Listing &listing,
                 const PlanOptions &options,
                 const std::function<BatchItem(const std::string &)> &named)
{
    std::vector<host::ByteRange> skip;
    for (const BatchItem &item : inside) {
        if (item.inner && !item.inner->allocated && !item.inner->overwritten && item.document) {
            for (const images::ByteRun &run : item.inner->runs) {
                skip.push_back({run.imageOffset, run.length});
            }
        }
    }
    std::map<uint32_t, uint64_t> offsets;
    for (const images::VolumeInfo &v : listing.volumes) {
        offsets[v.index] = v.offset;
    }
    CarveResult carved = CarveFreeSpace(*source, listing.free, skip, options.carve,
                                        options.badSectors.get(), options.stop);
    for (CarvedDocument &found : carved.documents) {
        BatchItem item = named(found.file.path);
        item.image = source;
        item.partitionOffset = offsets[found.file.volume];
        item.document = true;
        item.format = found.format;
        item.inner = std::move(found.file);
        inside.push_back(std::move(item));
    }
    if (!carved.error.empty() && carved.error != "interrupted") {
        BatchItem item = named("[unallocated]");
        item.output.clear();
        item.planError = carved.error;
        inside.push_back(std::move(item));
    }
    return carved.documents.size();
}

// A file inside an image that may itself be an image: walked, one level
// deep, from a copy of its bytes; as it was when it holds none, and failed
// when the reader fails on it.
std::vector<BatchItem>
WalkNested(BatchItem item, ImageSource &source, const fs::path &reader, const PlanOptions &options)
{
    std::vector<uint8_t> bytes;
    std::string error;
    const host::InputLimits limits;
    std::shared_ptr<TemporaryCopy> copy;
    // One longer than a document may be is not read to find out.
    if (item.inner->size <= limits.maxBytes &&
        source.Read(*item.inner, limits.maxBytes, bytes, error, options.stop) &&
        bytes.size() == item.inner->size) {
        copy = CopyToTemporary(bytes);
    }
    std::vector<BatchItem> out;
    if (!copy) {
        out.push_back(std::move(item));
        return out;
    }
    std::unique_ptr<images::ImageClient> client;
    images::Listing listing;
    images::ClientLimits plain = options.imageLimits;
    plain.freeSpace = false; // an image inside an image is not carved
    switch (images::ImageClient::Open(reader, copy->Path(), plain, client, listing, error,
                                      options.stop)) {
    case images::OpenOutcome::NotImage:
        out.push_back(std::move(item));
        return out;
    case images::OpenOutcome::Failed:
        item.document = true; // reported as a failure, not as a file of no interest
        item.planError = error;
        out.push_back(std::move(item));
        return out;
    case images::OpenOutcome::Image:
        break;
    }
    const WalkTarget target{copy->Path(), item.input.string(),
                            item.output.parent_path() / SafeRelative(item.innerPath).filename(),
                            copy, true};
    return Walk(std::move(item), std::move(client), listing, reader, options, nullptr, target);
}

// The image's items: the container, a failed item for each part of it
// that could not be listed, and its regular files, identified; an image
// among them is walked too, one level deep.
std::vector<BatchItem> Walk(BatchItem image,
                            std::unique_ptr<images::ImageClient> client,
                            const images::Listing &listing,
                            const fs::path &reader,
                            const PlanOptions &options,
                            std::vector<std::string> *folders,
                            const WalkTarget &target)
{
    images::ClientLimits limits = options.imageLimits;
    limits.freeSpace = limits.freeSpace && !target.nested;
    auto source = std::make_shared<ImageSource>(target.read, reader, limits, std::move(client),
                                                target.nested ? target.name : "", target.keep);
    const auto nameOf = [&](std::string_view innerPath) {
        return target.name + records::ContainerName("", innerPath);
    };
    const bool several = listing.volumes.size() > 1;
    std::map<uint32_t, const images::VolumeInfo *> volumes;
    for (const images::VolumeInfo &v : listing.volumes) {
        volumes[v.index] = &v;
    }
    const std::string types = FileSystemsOf(listing);
    const fs::path &folder = target.folder;
    std::vector<BatchItem> inside;
    for (const images::ListingWarning &w : listing.warnings) {
        BatchItem item;
        item.input = nameOf(w.where);
        item.escapedName = true;
        item.planError = w.text;
        inside.push_back(std::move(item));
    }
    std::set<std::string> folderPaths;
    for (const images::FileInfo &file : listing.files) {
        const auto volume = volumes.find(file.volume);
        if (volume == volumes.end()) {
            continue;
        }
        const std::string prefix = several ? "p" + std::to_string(file.volume) + "/" : "";
        if (!file.regular) {
            folderPaths.insert(prefix + file.path);
            continue;
        }
        BatchItem item;
        item.innerPath = prefix + file.path;
        item.input = nameOf(item.innerPath);
        item.escapedName = true;
        const fs::path relative = SafeRelative(item.innerPath);
        item.output = folder / relative.parent_path() /
                      OutputName(relative, options.extension, options.keepExtension);
        item.image = source;
        item.inner = file;
        item.partitionOffset = volume->second->offset;
        inside.push_back(std::move(item));
    }
    std::sort(inside.begin(), inside.end(),
              [](const BatchItem &a, const BatchItem &b) { return a.input < b.input; });
    size_t documents = 0;
    std::vector<bool> boot(inside.size(), false);
    for (BatchItem &item : inside) {
        if (options.stop && options.stop()) {
            break;
        }
        if (!item.inner) {
            continue;
        }
        if (item.inner->overwritten) {
            // Its clusters hold another file's bytes now: nothing of it is left to read.
            item.document = false;
            continue;
        }
        bool bootSector = false;
        const PlanIdentity identity = IdentifyInside(*source, *item.inner, bootSector);
        boot[size_t(&item - inside.data())] = bootSector;
        item.document = identity.document;
        item.format = identity.format;
        documents += item.document ? 1 : 0;
    }
    // A deleted file whose recovered name is an allocated file's (or
    // another deleted one's) takes its inode number into its name.
    std::set<fs::path> taken;
    for (const BatchItem &item : inside) {
        if (item.inner && item.document && item.inner->allocated) {
            taken.insert(item.output);
        }
    }
    for (BatchItem &item : inside) {
        if (item.inner && item.document && !item.inner->allocated) {
            if (taken.count(item.output) != 0) {
                item.output = WithInode(item.output, item.inner->inode);
            }
            taken.insert(item.output);
        }
    }
    if (options.carve && !target.nested && !listing.free.empty()) {
        documents += AddCarved(inside, source, listing, options, [&](const std::string &path) {
            BatchItem item;
            item.innerPath = path;
            item.input = nameOf(path);
            item.escapedName = true;
            const fs::path relative = SafeRelative(path);
            item.output = folder / relative.parent_path() /
                          OutputName(relative, options.extension, options.keepExtension);
            return item;
        });
        boot.resize(inside.size(), false);
    }
    if (!target.nested) {
        std::vector<BatchItem> walked;
        for (size_t i = 0; i < inside.size(); ++i) {
            BatchItem &item = inside[i];
            const bool mayBeImage = item.inner && !item.document && !item.inner->overwritten &&
                                    (HasImageExtension(item.innerPath) || boot[i]);
            if (!mayBeImage || (options.stop && options.stop())) {
                walked.push_back(std::move(item));
                continue;
            }
            for (BatchItem &w : WalkNested(std::move(item), *source, reader, options)) {
                walked.push_back(std::move(w));
            }
        }
        inside = std::move(walked);
    }
    source->Close();
    source->ExpectReads(documents);
    image.container = true;
    image.document = false;
    image.fileSystems = types;
    image.volumes = listing.volumes;
    image.containerFormat = ImageFormat(target.read, types);
    if (folders != nullptr) {
        // Each partition's folder, and each folder a file lies in, even
        // one whose own entry was not listed.
        if (several) {
            for (const images::VolumeInfo &v : listing.volumes) {
                folderPaths.insert("p" + std::to_string(v.index));
            }
        }
        for (const BatchItem &item : inside) {
            if (item.image != source) {
                continue; // inside an image inside this one
            }
            for (size_t slash = item.innerPath.find('/'); slash != std::string::npos;
                 slash = item.innerPath.find('/', slash + 1)) {
                folderPaths.insert(item.innerPath.substr(0, slash));
            }
        }
        folders->assign(folderPaths.begin(), folderPaths.end());
    }
    std::vector<BatchItem> out;
    out.push_back(std::move(image));
    std::move(inside.begin(), inside.end(), std::back_inserter(out));
    return out;
}

// The reader a plan uses: the one its options name, else the installed one
// (empty when there is none).
fs::path ReaderFor(const PlanOptions &options)
{
    return options.imageReader.empty() ? images::FindReader() : options.imageReader;
}

// An image on disk as the reader first sees it: the image's item (a failed
// one with planError, and no client, when it could not be read), with the
// reader's client and listing when it holds a file system.
struct OpenedImage {
    BatchItem image;
    std::unique_ptr<images::ImageClient> client;
    images::Listing listing;
    fs::path reader;
};

// None when path does not look like an image, the reader finds nothing in
// it, or no reader is installed.
std::optional<OpenedImage> OpenOnDisk(const fs::path &path, const PlanOptions &options)
{
    OpenedImage opened{BatchItem{path, {}, true, true, {}, false}, nullptr, {}, ReaderFor(options)};
    if (opened.reader.empty() || !LooksLikeImage(path)) {
        return std::nullopt;
    }
    std::string error;
    switch (images::ImageClient::Open(opened.reader, path, options.imageLimits, opened.client,
                                      opened.listing, error, options.stop)) {
    case images::OpenOutcome::NotImage:
        return std::nullopt;
    case images::OpenOutcome::Failed:
        opened.client.reset();
        opened.image.planError = error;
        break;
    case images::OpenOutcome::Image:
        break;
    }
    return opened;
}

} // namespace

bool LooksLikeImage(const fs::path &path)
{
    return HasImageExtension(path) || EndsWithBootSignature(path);
}

bool IsDiskImage(const fs::path &path)
{
    if (!LooksLikeImage(path)) {
        return false;
    }
    const fs::path reader = images::FindReader();
    std::unique_ptr<images::ImageClient> client;
    images::Listing listing;
    std::string error;
    return !reader.empty() && images::ImageClient::Open(reader, path, {}, client, listing, error) ==
                                  images::OpenOutcome::Image;
}

std::optional<records::FormatFacts> ImageFormat(const fs::path &image, std::string_view fileSystems)
{
    if (HoldsFat(fileSystems) && IsRawImage(image)) {
        return records::FatImageFacts();
    }
    return std::nullopt;
}

std::optional<BatchItem> OpenImage(const fs::path &path, const PlanOptions &options)
{
    std::optional<OpenedImage> opened = OpenOnDisk(path, options);
    if (!opened || !opened->client) {
        return opened ? std::optional(std::move(opened->image)) : std::nullopt;
    }
    BatchItem &image = opened->image;
    image.container = true;
    image.fileSystems = FileSystemsOf(opened->listing);
    image.containerFormat = ImageFormat(path, image.fileSystems);
    return std::move(image);
}

std::optional<ImageWalk> WalkImage(const fs::path &path, const PlanOptions &options)
{
    std::optional<OpenedImage> opened = OpenOnDisk(path, options);
    if (!opened) {
        return std::nullopt;
    }
    if (!opened->client) {
        return ImageWalk{std::move(opened->image), {}, {}};
    }
    ImageWalk walk;
    const WalkTarget target = TargetOnDisk(opened->image);
    std::vector<BatchItem> items =
        Walk(std::move(opened->image), std::move(opened->client), opened->listing, opened->reader,
             options, &walk.folders, target);
    walk.image = std::move(items.front());
    std::move(items.begin() + 1, items.end(), std::back_inserter(walk.inside));
    return walk;
}

std::optional<BatchItem>
FindInImage(std::string_view name, const PlanOptions &options, std::string &error)
{
    const size_t hash = name.find('#');
    std::error_code ec;
    if (hash == std::string_view::npos || fs::exists(fs::path(std::string(name)), ec)) {
        return std::nullopt;
    }
    const fs::path image = records::DecodeName(name.substr(0, hash));
    if (!fs::is_regular_file(image, ec)) {
        return std::nullopt;
    }
    std::optional<ImageWalk> walk = WalkImage(image, options);
    if (!walk) {
        return std::nullopt;
    }
    if (!walk->image.planError.empty()) {
        error = walk->image.planError;
        return std::nullopt;
    }
    for (BatchItem &item : walk->inside) {
        // The names are InnerName's (each part escaped alike), one level
        // deep or two.
        if (item.inner && !item.container && item.input.string() == name) {
            return std::move(item);
        }
    }
    error = "no such file in the image";
    return std::nullopt;
}

std::string InnerName(const fs::path &image, std::string_view innerPath)
{
    return records::ContainerName(image.string(), innerPath);
}

void ExpandImages(std::vector<BatchItem> &items, const PlanOptions &options)
{
    const fs::path reader = ReaderFor(options);
    // With --carve the reader lists the free space too.
    PlanOptions walking = options;
    walking.imageLimits.freeSpace = bool(options.carve);
    std::vector<BatchItem> out;
    out.reserve(items.size());
    for (BatchItem &item : items) {
        const bool tried = item.planError.empty() && item.regular && !item.document &&
                           !item.output.empty() && !item.image && LooksLikeImage(item.input);
        if (!tried || (options.stop && options.stop())) {
            out.push_back(std::move(item));
            continue;
        }
        if (reader.empty()) {
            // Without the reader an image cannot be told from any other
            // file: only one named on the command line is worth a word.
            if (item.named) {
                item.planError = "may be a disk image, but the image reader pfs-image-reader "
                                 "is not installed (Debian: pfsconv-images)";
            }
            out.push_back(std::move(item));
            continue;
        }
        std::unique_ptr<images::ImageClient> client;
        images::Listing listing;
        std::string error;
        switch (images::ImageClient::Open(reader, item.input, walking.imageLimits, client, listing,
                                          error, options.stop)) {
        case images::OpenOutcome::NotImage:
            out.push_back(std::move(item));
            break;
        case images::OpenOutcome::Failed:
            item.document = true; // reported as a failure, not as a file of no interest
            item.planError = error;
            out.push_back(std::move(item));
            break;
        case images::OpenOutcome::Image:
            if (listing.wholeImage && !options.recursive) {
                out.push_back(std::move(item)); // no file system: not taken for an image
                break;
            }
            if (item.named && !options.recursive) {
                item.document = true;
                item.planError = "is a disk image (use -r)";
                out.push_back(std::move(item));
                break;
            }
            {
                const BatchItem asGiven = item;
                const WalkTarget target = TargetOnDisk(item);
                std::vector<BatchItem> walked = Walk(std::move(item), std::move(client), listing,
                                                     reader, walking, nullptr, target);
                // Without a file system, only documents found in it make
                // the file an image.
                if (listing.wholeImage && walked.size() == 1) {
                    out.push_back(asGiven);
                    break;
                }
                std::move(walked.begin(), walked.end(), std::back_inserter(out));
            }
            break;
        }
    }
    items = std::move(out);
}

} // namespace pfs::convert
