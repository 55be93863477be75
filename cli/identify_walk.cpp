#include "cli/identify_walk.h"

#include "convert/interruption.h"

#include <algorithm>
#include <filesystem>

namespace pfs::cli {

namespace {

std::string Join(const std::string &folder, const std::string &name)
{
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A folder being walked: its entry and the names read from it, of which
// those from next on are still to be named.
struct Level {
    size_t entry;
    std::vector<convert::FolderEntry> names;
    size_t next = 0;
};

// Reads the folder of entries[at] (which is then closed again) into a level.
Level Open(std::vector<WalkEntry> &entries, size_t at, const convert::FolderReader &read)
{
    Level level{at, {}, 0};
    entries[at].folderError = read(entries[at].path, level.names);
    std::sort(level.names.begin(), level.names.end(),
              [](const auto &a, const auto &b) { return a.name < b.name; });
    return level;
}

} // namespace

std::vector<WalkEntry> WalkForIdentification(const std::vector<std::string> &inputs,
                                             const convert::FolderReader &reader)
{
    const convert::FolderReader read =
        reader ? reader : convert::FolderReader(&convert::ReadFolder);
    std::vector<WalkEntry> entries;
    for (const std::string &input : inputs) {
        std::error_code ec;
        const bool folder = input != "-" && std::filesystem::is_directory(input, ec);
        entries.push_back({input, folder, false, std::nullopt, 0});
        if (!folder) {
            continue;
        }
        std::vector<Level> open = {Open(entries, entries.size() - 1, read)};
        while (!open.empty() && !convert::Interrupted()) {
            Level &level = open.back();
            if (level.next == level.names.size()) {
                open.pop_back();
                continue;
            }
            const convert::FolderEntry &e = level.names[level.next++];
            const size_t parent = level.entry;
            entries.push_back(
                {Join(entries[parent].path, e.name), e.folder, !e.folder && !e.regular, parent, 0});
            if (e.folder) {
                open.push_back(Open(entries, entries.size() - 1, read));
            }
        }
    }
    return entries;
}

} // namespace pfs::cli
