/*
 * Checks the table of formats and the two ways into it: by number, through FindFormat or
 * FormatOrFallback, and by content, through IdentifyBytes. Content is asked for byte by byte
 * through a callback, so the tests build small documents with Head and let Identify serve them. An
 * unknown number gives null from FindFormat but the fallback format from FormatOrFallback.
 */
#include "family/format_family.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pfs::family {
namespace {

TEST(FormatFamily, PronomIdentifiersAndMimeTypes)
{
    struct Row {
        int id;
        const char *pronom;
        const char *mime;
    };
    const Row rows[] = {
        {1012, "fmt/1414", "application/x-pfs-write"},
        {1013, "fmt/1414", "application/x-pfs-write"},
        {1014, "x-fmt/353", "application/x-pfs-professional-write"},
        {1015, "x-fmt/353", "application/x-pfs-professional-write"},
        {1016, nullptr, "application/x-ibm-writing-assistant"},
        {1017, "fmt/1282", "application/x-pfs-first-choice"},
        {1058, "fmt/1283", "application/x-pfs-first-choice"},
    };
    for (const Row &row : rows) {
        const Format *f = FindFormat(row.id);
        ASSERT_NE(f, nullptr) << row.id;
        // Compares only whether an identifier is present. Format 1016 has none, so its null must
        // not reach the string comparison below.
        EXPECT_EQ(f->puid != nullptr, row.pronom != nullptr) << row.id;
        if (row.pronom) {
            EXPECT_STREQ(f->puid, row.pronom);
        }
        EXPECT_STREQ(f->mime, row.mime);
    }
    EXPECT_EQ(FindFormat(0), nullptr);
    EXPECT_EQ(FindFormat(1018), nullptr);
}

// A document of n bytes (0x20 everywhere) with text written at offsets.
std::vector<uint8_t> Head(size_t n, std::initializer_list<std::pair<size_t, std::string>> at)
{
    std::vector<uint8_t> bytes(n, 0x20);
    for (const auto &[offset, text] : at) {
        // Text that runs past n is cut off, not appended. Head(646, ...) with "TYPE 4" at 641
        // keeps offsets 641 to 645, five of the six characters, and so gives a truncated
        // signature.
        for (size_t i = 0; i < text.size() && offset + i < n; ++i) {
            bytes[offset + i] = uint8_t(text[i]);
        }
    }
    return bytes;
}

const Format *Identify(const std::vector<uint8_t> &bytes)
{
    // Past the end the reader answers 0x100, a value no byte can have, so a missing byte cannot be
    // mistaken for a matching one.
    return IdentifyBytes([&](uint32_t offset) -> unsigned {
        return offset < bytes.size() ? bytes[offset] : 0x100u;
    });
}

TEST(FormatFamily, IdentificationDoesNotDependOnTheOrderOfTheTable)
{
    struct Row {
        std::vector<uint8_t> bytes;
        int id; // 0: none
    };
    // Rows in which two formats share a signature are told apart by a second field, at 649 or at
    // 18. When that field is missing the results differ: "WRD PC" without its version is no
    // format, while "GERBILDOC" without it is still 1017.
    const Row rows[] = {
        {Head(653, {{641, "WRD PC"}, {649, "1"}}), 1012},
        {Head(653, {{641, "TYPE 2"}, {649, "2"}}), 1013},
        {Head(653, {{641, "WRD PC"}, {649, "3"}}), 0},
        {Head(653, {{641, "TYPE 3"}}), 1014},
        {Head(653, {{641, "TYPE 4"}}), 1015},
        {Head(653, {{641, "IBM   "}}), 1016},
        {Head(653, {{9, "GERBILDOC"}, {18, "2"}}), 1017},
        {Head(653, {{9, "GERBILDOC"}, {18, "3"}}), 1058},
        {Head(18, {{9, "GERBILDOC"}}), 1017}, // version byte past the end
        {Head(653, {{9, "GERBILDOC"}, {18, "3"}, {641, "TYPE 4"}}), 1058}, // nearer first
        {Head(649, {{641, "WRD PC"}}), 0}, // version character past the end
        {Head(646, {{641, "TYPE 4"}}), 0}, // signature cut short
        {Head(653, {{641, "type 4"}}), 0}, // case counts
        {{}, 0},
    };
    for (const Row &row : rows) {
        const Format *f = Identify(row.bytes);
        EXPECT_EQ(f != nullptr ? f->id : 0, row.id) << row.bytes.size();
    }
}

TEST(FormatFamily, AnIdOutsideTheFamilyNamesTheFallbackFormat)
{
    EXPECT_STREQ(FormatOrFallback(1015).name, "Professional Write 2");
    // Covers zero, a negative number, the first and last number of the gap between 1017 and 1058,
    // and the largest 16-bit value.
    for (int id : {0, -1, 1018, 1057, 32767}) {
        EXPECT_EQ(FormatOrFallback(id).id, kFallbackId) << id;
    }
}

} // namespace
} // namespace pfs::family
