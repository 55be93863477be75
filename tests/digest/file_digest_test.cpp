/*
 * Checks that size and SHA-256 come out the same whether bytes are read from a file by DigestFile
 * or pass through DigestOutput on their way to another stream buffer. Sha256Hex over the whole
 * string is the reference for both. Finish is called once everything is written and gives the
 * totals.
 */
#include "digest/digest_output.h"
#include "digest/sha256.h"
#include "tests/support/scratch_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace pfs::digest {
namespace {

// Files and outputs read in pieces of 64 KiB: the size and digest are those
// of every byte, at and either side of a piece's end.
TEST(FileDigest, SizeAndDigestOfTheWholeFileWhateverItsLength)
{
    pfs::test::ScratchFolder scratch{"pfs_digest_"};
    for (const size_t length : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537},
                                size_t{3 * 65536 + 17}}) {
        SCOPED_TRACE(length);
        std::string bytes(length, '\0');
        for (size_t i = 0; i < length; ++i) {
            // The pattern repeats every 251 bytes, which does not divide 65536, so pieces differ:
            // byte 0 is 0 but byte 65536 is 12. A piece repeated or swapped would change the
            // digest.
            bytes[i] = char(i * 131 % 251);
        }
        const std::filesystem::path path = scratch.Path() / "doc";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        std::string error;
        const std::optional<FileDigest> file = DigestFile(path.string(), error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(file->size, length);
        EXPECT_EQ(file->sha256, Sha256Hex(bytes));

        std::ostringstream out;
        DigestOutput passing(out.rdbuf());
        std::ostream(&passing) << bytes;
        const FileDigest output = passing.Finish();
        EXPECT_EQ(output.size, length);
        EXPECT_EQ(output.sha256, Sha256Hex(bytes));
        // The digest must not alter or hold back what passes through.
        EXPECT_EQ(out.str(), bytes);
    }
}

TEST(FileDigest, AFileThatCannotBeReadSaysWhy)
{
    std::string error;
    EXPECT_FALSE(DigestFile("/nonexistent/doc", error));
    EXPECT_EQ(error, "No such file or directory");
}

} // namespace
} // namespace pfs::digest
