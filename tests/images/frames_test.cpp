// The frames between pfsconv and its image reader: what one side writes the
// other reads back, and a payload cut short or padded is refused.
#include "images/frames.h"

#include <gtest/gtest.h>

namespace pfs::images {
namespace {

FileInfo SampleFile()
{
    FileInfo f;
    f.volume = 2;
    // Wider than 32 bits: a codec that cut it would give back 5.
    f.inode = 0x1'0000'0005;
    f.size = 1569;
    f.allocated = false;
    f.regular = true;
    f.overwritten = true;
    f.orphan = false;
    f.path = "LETTERS/_EMO.DOC";
    // The runs cover the file without a gap: 1024 + 545 = 1569, the size above. Two of them, so
    // that the count and the order are tested as well.
    f.runs = {{0, 0x5400, 1024}, {1024, 0x9000, 545}};
    return f;
}

TEST(Frames, FileAndVolumeComeBackAsWritten)
{
    const FileInfo f = SampleFile();
    const std::optional<FileInfo> back = DecodeFile(EncodeFile(f));
    // The ASSERT has to come before the fields are read, since an empty optional must not be
    // dereferenced.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->volume, f.volume);
    EXPECT_EQ(back->inode, f.inode);
    EXPECT_EQ(back->size, f.size);
    EXPECT_EQ(back->allocated, f.allocated);
    EXPECT_EQ(back->overwritten, f.overwritten);
    EXPECT_EQ(back->path, f.path);
    ASSERT_EQ(back->runs.size(), 2u);
    EXPECT_EQ(back->runs[1].imageOffset, 0x9000u);
    EXPECT_EQ(back->runs[1].length, 545u);

    const VolumeInfo v{1, 2048 * 512, "fat16", 512, 16384};
    const std::optional<VolumeInfo> vb = DecodeVolume(EncodeVolume(v));
    ASSERT_TRUE(vb);
    EXPECT_EQ(vb->offset, v.offset);
    EXPECT_EQ(vb->type, "fat16");

    // The offset lies above 4 GiB, so it too needs all 64 bits.
    const FreeRun run{1, 0x1'2345'6000, 0x8000};
    const std::optional<FreeRun> rb = DecodeFree(EncodeFree(run));
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->volume, 1u);
    EXPECT_EQ(rb->imageOffset, run.imageOffset);
    EXPECT_EQ(rb->length, run.length);
}

TEST(Frames, EveryCutAndAnyTrailingByteIsRefused)
{
    const std::string file = EncodeFile(SampleFile());
    // Runs from the empty payload to one byte short of the whole, so a cut inside a field and one
    // between two fields are both tried.
    for (size_t n = 0; n < file.size(); ++n) {
        EXPECT_FALSE(DecodeFile(std::string_view(file).substr(0, n))) << n;
    }
    EXPECT_FALSE(DecodeFile(file + "x"));
    const std::string free = EncodeFree({0, 0, 1474560});
    for (size_t n = 0; n < free.size(); ++n) {
        EXPECT_FALSE(DecodeFree(std::string_view(free).substr(0, n))) << n;
    }
    EXPECT_FALSE(DecodeFree(free + "x"));
    const std::string volume = EncodeVolume({1, 0, "fat12", 512, 2880});
    for (size_t n = 0; n < volume.size(); ++n) {
        EXPECT_FALSE(DecodeVolume(std::string_view(volume).substr(0, n))) << n;
    }
    // A string whose length runs past the payload.
    Writer w;
    w.U32(0);
    w.U64(0);
    w.Text("fat");
    std::string lying = w.Bytes();
    // The string's length starts at byte 12, after the 4 bytes of U32 and the 8 of U64. With 0xFF
    // there it claims at least 255 bytes, where only the 3 of "fat" follow.
    lying[12] = char(0xFF);
    EXPECT_FALSE(DecodeVolume(lying));
}

} // namespace
} // namespace pfs::images
