// Plans a batch: which files to convert and where each output goes. A
// named file's output is OUTDIR/NAME.EXT; under recursion every file of a
// folder is an input, its output at the same relative place under OUTDIR.
// Whether a file is a PFS document is known by its content: a file that is
// not one claims no output name. Each file is identified here, once, and
// its job is given the format found.
#ifndef PFS_CONVERT_BATCH_PLAN_H
#define PFS_CONVERT_BATCH_PLAN_H

#include "convert/carving.h"
#include "convert/held_input.h"
#include "convert/image_source.h"
#include "host/identify.h"
#include "images/frames.h"
#include "records/identification.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pfs::convert {

struct BatchItem {
    std::filesystem::path input;
    std::filesystem::path output;
    bool named = false;    // given on the command line, not found in a folder
    bool regular = true;   // a regular file; others are skipped unread
    std::string planError; // non-empty: this item fails with this reason
    bool document = true;  // false: its content shows it is not a PFS document
    std::optional<host::Format> format = std::nullopt; // as identified when planned
    // The whole file as the plan read it, when it kept it: the conversion
    // reads these bytes instead of the file.
    std::shared_ptr<const HeldInput> held = nullptr;
    // A disk image, walked like a folder: its own record says what it is
    // and its files follow it as items of their own.
    bool container = false;
    std::string fileSystems = {};                 // TSK's names of what it holds ("fat12", ...)
    std::vector<images::VolumeInfo> volumes = {}; // its file systems, as listed
    // The image's format where PRONOM names one (fmt/1087 for a raw image
    // holding FAT).
    std::optional<records::FormatFacts> containerFormat = std::nullopt;
    // A file inside a disk image: where it is read from. input is then its
    // name, IMAGE#PATH, not a path to open.
    std::shared_ptr<ImageSource> image = nullptr;
    std::optional<images::FileInfo> inner = std::nullopt;
    std::string innerPath = {}; // its path inside the image, as named
    // input is a name escaped already (IMAGE#PATH, records::EscapedName
    // of each part, '#' in them as %23), not a path
    bool escapedName = false;
    uint64_t partitionOffset = 0; // where its file system begins in the image
};

// What the plan learns of a file's content.
struct PlanIdentity {
    bool document = true; // false: not a PFS document
    std::optional<host::Format> format = std::nullopt;
    std::shared_ptr<const HeldInput> held = nullptr; // the file read whole, when kept
};

// The plan's look at a file: its first bytes through the host's detector.
// A file that cannot be read counts as a document, so that its conversion
// reports why. With a budget, a small file is read whole and held
// (ReadForPlan).
PlanIdentity IdentifyForPlan(const std::filesystem::path &path, HoldBudget *budget = nullptr);

// IdentifyForPlan holding small files within a budget of bytes of its own:
// what a batch's plan takes, so that each input is opened and read once.
std::function<PlanIdentity(const std::filesystem::path &)>
HoldingIdentifier(uint64_t budget = kPlanHoldBytes);

// One name in a folder, as the walk needs it.
struct FolderEntry {
    std::string name;
    bool folder = false;  // a folder itself (a link to one is not followed)
    bool regular = false; // a regular file, or a link to one
    int linkError = 0;    // a link that leads nowhere: why (ENOENT, ELOOP)
};
// Reads the names in a folder (not "." and "..", nor links to folders),
// opening it once and closing it before it returns: 0, or the errno that
// stopped it. The walk
// takes it from PlanOptions, so that a test can make a folder fail.
using FolderReader =
    std::function<int(const std::filesystem::path &folder, std::vector<FolderEntry> &entries)>;
int ReadFolder(const std::filesystem::path &folder, std::vector<FolderEntry> &entries);

// Share index of count (both from 1): of the M items sorted by their path
// bytes, items floor((index-1)*M/count) up to floor(index*M/count), so that
// the shares of a job array are the same in every run and meet no other.
struct Shard {
    unsigned index = 1;
    unsigned count = 1;
};

struct SharedList; // convert/shard_ledger.h

struct PlanOptions {
    std::filesystem::path outDir;
    std::string extension; // ".html", ...
    bool recursive = false;
    // What a regular file's content is; none: any may be a document.
    std::function<PlanIdentity(const std::filesystem::path &)> identify = nullptr;
    // Threads that ask identify, each of a file at a time.
    unsigned jobs = 1;
    // LETTER.DOC -> LETTER.DOC.html rather than LETTER.html, so that DOS
    // names that differ only in the extension do not collide.
    bool keepExtension = false;
    // How the walk reads a folder; empty: ReadFolder.
    FolderReader readFolder = nullptr;
    // Asked as the plan goes; true ends it early (what was planned is
    // returned, and the caller knows it was stopped).
    std::function<bool()> stop = nullptr;
    // Only this share of the inputs, taken before any is identified.
    std::optional<Shard> shard = std::nullopt;
    // Given: filled with the whole list the share was taken of.
    SharedList *wholeList = nullptr;
    // Files that are not documents but look like disk images are walked
    // through the image reader (empty readerPath: looked for).
    bool images = true;
    std::filesystem::path imageReader = {};
    images::ClientLimits imageLimits = {};
    // --carve: the free space of each disk image is scanned for documents,
    // each candidate kept when this says the module reads a body; empty:
    // free space is not read.
    BodyCheck carve = nullptr;
    // The map of unreadable sectors of the one input, a disk image
    // (--bad-sectors): a carved document ends before the first of them.
    std::shared_ptr<const host::BadSectorMap> badSectors = nullptr;
};

// The items in a stable order: the arguments as given, each folder's files
// sorted by path. A folder that cannot be read (or whose reading fails
// part way) is an item with a planError naming it, and the walk goes on
// with the rest; the walk holds one folder open at a time, whatever the
// depth. "-" (standard input) is refused unread. A folder without -r, a path that does not exist,
// and two documents that would write the same output are items with a planError (the later one), so
// that each is reported and the others still converted. A file that is not a document (LETTER.BAK
// beside LETTER.DOC) takes no output name from a document.
std::vector<BatchItem> PlanBatch(const std::vector<std::filesystem::path> &inputs,
                                 const PlanOptions &options);

// The items of share, in the order of their inputs' path bytes.
std::vector<BatchItem> TakeShare(std::vector<BatchItem> items, const Shard &share);

// Identifies the items (options.identify) and refuses every document but
// the first that would write one output: the last steps of every plan.
void SettlePlan(std::vector<BatchItem> &items, const PlanOptions &options);

// NAME.doc -> NAME.EXT (keepExtension: NAME.doc.EXT); a name without
// extension gets one.
std::filesystem::path OutputName(const std::filesystem::path &input,
                                 const std::string &extension,
                                 bool keepExtension = false);

} // namespace pfs::convert

#endif
