/*
 * Flattens the given paths, and what folders and disk images hold, into one vector in which an
 * entry refers to its parent by index. WalkForIdentification goes through folders with its own
 * stack of levels rather than by recursion. A file that may be an image goes through ImageWalkOf,
 * and AddImageEntries appends the contents right after it. Entries are only ever appended, so an
 * index stays valid while references into the vector may not.
 */
#include "cli/identify_walk.h"

#include "convert/identify_input.h"
#include "convert/interruption.h"
#include "records/name_encoding.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace pfs::cli {

namespace {

std::string Join(const std::string &folder, const std::string &name)
{
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A folder being walked: its entry and the names read from it, of which
// those from next on are still to be named.
struct Level {
    // An index into the entries, not a pointer, because the vector can reallocate while this level
    // is still open.
    size_t entry;
    std::vector<convert::FolderEntry> names;
    size_t next = 0;
};

// Reads the folder of entries[at] (which is then closed again) into a level.
Level Open(std::vector<WalkEntry> &entries, size_t at, const convert::FolderReader &read)
{
    Level level{at, {}, 0};
    // An error is kept in the folder's entry and does not stop the walk; names the reader
    // delivered before it are still visited.
    entries[at].folderError = read(entries[at].path, level.names);
    std::sort(level.names.begin(), level.names.end(),
              [](const auto &a, const auto &b) { return a.name < b.name; });
    return level;
}

// Adds the image's entries when entries[at] is a disk image.
void WalkIfImage(std::vector<WalkEntry> &entries, size_t at)
{
    if (std::optional<convert::ImageWalk> walk = ImageWalkOf(entries[at].path)) {
        AddImageEntries(entries, at, std::move(*walk));
    }
}

} // namespace

namespace {

bool MayBeImage(const std::string &path)
{
    // The order matters: standard input is ruled out before anything looks at the path, and a file
    // recognized as a PFS format is never treated as an image.
    return path != "-" && convert::LooksLikeImage(path) && !convert::IdentifyInput(path).format;
}

convert::PlanOptions ImagePlan()
{
    convert::PlanOptions plan;
    plan.recursive = true;
    // Polled by the plan, so that an interruption can also end the walk of an image.
    plan.stop = [] { return convert::Interrupted(); };
    return plan;
}

} // namespace

std::optional<convert::ImageWalk> ImageWalkOf(const std::string &path)
{
    return MayBeImage(path) ? convert::WalkImage(path, ImagePlan()) : std::nullopt;
}

std::optional<convert::BatchItem> ImageOf(const std::string &path)
{
    return MayBeImage(path) ? convert::OpenImage(path, ImagePlan()) : std::nullopt;
}

void AddImageEntries(std::vector<WalkEntry> &entries, size_t image, convert::ImageWalk walk)
{
    entries[image].image = std::move(walk.image);
    // An image with a planError keeps its own entry, which carries the error, and gets no
    // children.
    if (!entries[image].image->planError.empty()) {
        return;
    }
    // A copy, since the push_back calls below can move entries[image] elsewhere.
    const std::filesystem::path container = entries[image].image->input;
    // Folders are listed by path, so that each one's parent comes before it.
    std::map<std::string, size_t> folders;
    // For "A/B/C.TXT" this looks up "A/B". A path without a slash, or one whose folder was not
    // listed, falls back to the image itself.
    const auto parentOf = [&](const std::string &innerPath) -> size_t {
        const size_t slash = innerPath.rfind('/');
        if (slash == std::string::npos) {
            return image;
        }
        const auto found = folders.find(innerPath.substr(0, slash));
        return found != folders.end() ? found->second : image;
    };
    for (const std::string &folder : walk.folders) {
        convert::BatchItem item;
        item.input = convert::InnerName(container, folder);
        item.escapedName = true;
        item.regular = false;
        item.innerPath = folder;
        const size_t parent = parentOf(folder);
        entries.push_back({item.input.string(), true, false, parent, 0, std::nullopt, item});
        folders[folder] = entries.size() - 1;
    }
    // The files of an image inside the image lie in its entry.
    std::map<std::string, size_t> nested;
    // A nested image must come before its files in walk.inside, because its index is recorded only
    // when its own item is reached; otherwise its files are placed by parentOf.
    for (convert::BatchItem &item : walk.inside) {
        const bool inNested = item.image && !item.image->NestedName().empty();
        const auto in = inNested ? nested.find(item.image->NestedName()) : nested.end();
        size_t parent = in != nested.end() ? in->second : parentOf(item.innerPath);
        if (in != nested.end()) {
            // Its folders, each once, under the image it lies in.
            for (size_t slash = item.innerPath.find('/'); slash != std::string::npos;
                 slash = item.innerPath.find('/', slash + 1)) {
                const std::string folder = item.innerPath.substr(0, slash);
                // The nested image's name is part of the key, so its folder "A" is not confused
                // with a folder "A" of the outer image, which is keyed by its bare path.
                const std::string key = in->first + "#" + folder;
                if (const auto known = folders.find(key); known != folders.end()) {
                    parent = known->second;
                    continue;
                }
                convert::BatchItem row;
                row.input = in->first + records::ContainerName("", folder);
                row.escapedName = true;
                row.regular = false;
                row.innerPath = folder;
                row.image = item.image;
                entries.push_back({row.input.string(), true, false, parent, 0, std::nullopt, row});
                parent = folders[key] = entries.size() - 1;
            }
        }
        if (item.container) {
            // The size before the push_back below is the index this item is about to get.
            nested[item.input.string()] = entries.size();
        }
        // Braced initializers are evaluated left to right, so the name is read before the item is
        // moved from.
        entries.push_back(
            {item.input.string(), false, false, parent, 0, std::nullopt, std::move(item)});
    }
}

std::vector<WalkEntry> WalkForIdentification(const std::vector<std::string> &inputs,
                                             const convert::FolderReader &reader,
                                             bool images)
{
    const convert::FolderReader read =
        reader ? reader : convert::FolderReader(&convert::ReadFolder);
    std::vector<WalkEntry> entries;
    for (const std::string &input : inputs) {
        std::error_code ec;
        // With the error_code overload a missing or unreadable path does not throw; it counts as
        // no folder and still gets an entry.
        const bool folder = input != "-" && std::filesystem::is_directory(input, ec);
        entries.push_back({input, folder, false, std::nullopt, 0});
        if (!folder) {
            if (images) {
                WalkIfImage(entries, entries.size() - 1);
            }
            continue;
        }
        std::vector<Level> open = {Open(entries, entries.size() - 1, read)};
        while (!open.empty() && !convert::Interrupted()) {
            Level &level = open.back();
            // A finished level is dropped, and the walk resumes in its parent at the name after
            // this folder.
            if (level.next == level.names.size()) {
                open.pop_back();
                continue;
            }
            // next is advanced and the parent index copied now, because pushing a new level below
            // can invalidate both level and e.
            const convert::FolderEntry &e = level.names[level.next++];
            const size_t parent = level.entry;
            entries.push_back(
                {Join(entries[parent].path, e.name), e.folder, !e.folder && !e.regular, parent, 0});
            if (e.folder) {
                // The new level is on top of the stack, so the folder's contents are listed before
                // its remaining siblings.
                open.push_back(Open(entries, entries.size() - 1, read));
            } else if (images && e.regular) {
                WalkIfImage(entries, entries.size() - 1);
            }
        }
    }
    return entries;
}

} // namespace pfs::cli
