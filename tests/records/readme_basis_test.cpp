// The README's table of Siegfried bases is the family's: every format's row
// names its id, PUID and the byte ranges that identification compares.
#include "family/format_family.h"
#include "records/family_facts.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace pfs::records {
namespace {

std::vector<std::string> Cells(const std::string &row)
{
    std::vector<std::string> cells;
    std::stringstream s(row.substr(1));
    for (std::string cell; std::getline(s, cell, '|');) {
        const size_t a = cell.find_first_not_of(' ');
        const size_t b = cell.find_last_not_of(' ');
        cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
    }
    return cells;
}

TEST(ReadmeBasisTable, EachFormatsRowIsWhatTheSiegfriedFormWrites)
{
    std::ifstream readme(PFS_SOURCE_DIR "/README.md");
    std::map<int, std::vector<std::string>> rows;
    for (std::string line; std::getline(readme, line);) {
        if (!line.starts_with("| ") || line.find("byte match at") == std::string::npos) {
            continue;
        }
        std::vector<std::string> cells = Cells(line);
        ASSERT_EQ(cells.size(), 4u) << line;
        rows[std::stoi(cells[1])] = cells;
    }
    ASSERT_EQ(rows.size(), size_t(family::kFormatCount));
    for (const family::Format &f : family::kFormats) {
        SCOPED_TRACE(f.name);
        const std::optional<FormatFacts> facts = FamilyFacts(f.id);
        ASSERT_TRUE(facts);
        ASSERT_EQ(rows.count(f.id), 1u);
        const std::vector<std::string> &row = rows[f.id];
        EXPECT_EQ(row[0], facts->name);
        EXPECT_EQ(row[2], facts->puid.value_or(""));
        EXPECT_EQ(row[3], facts->basis);
    }
}

TEST(FamilyFacts, VersionsAndAnIdOutsideTheFamily)
{
    const std::map<int, std::string> versions = {{1012, "A"},  {1013, "B"}, {1014, "1"},
                                                 {1015, "2"},  {1016, ""},  {1017, "2.0"},
                                                 {1058, "3.0"}};
    for (const auto &[id, version] : versions) {
        EXPECT_EQ(FamilyFacts(id)->version, version) << id;
    }
    EXPECT_EQ(FamilyFacts(1016)->puid, std::nullopt);
    EXPECT_EQ(ArchiveIdentifier(*FamilyFacts(1016)), "pfsfilter/1016");
    EXPECT_EQ(ArchiveIdentifier(*FamilyFacts(1058)), "fmt/1283");
    EXPECT_EQ(FamilyFacts(999), std::nullopt);
}

} // namespace
} // namespace pfs::records
