// The client of the image reader against readers that misbehave as a
// crash or a hang inside The Sleuth Kit would: each ends in one error for
// the image, soon, and the host goes on.
#include "images/image_client.h"
#include "tests/support/scratch_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pfs::images {
namespace {

namespace fs = std::filesystem;

class ImageClientTest : public ::testing::Test {
  protected:
    pfs::test::ScratchFolder scratch_{"pfs-image-client-"};
    void SetUp() override
    {
        dir_ = scratch_.Path();
        std::ofstream(dir_ / "image.img") << "not looked at by the stand-in readers";
    }

    // A stand-in reader: a shell script.
    fs::path Reader(const std::string &name, const std::string &body)
    {
        const fs::path path = dir_ / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }

    fs::path dir_;
};

TEST_F(ImageClientTest, AReaderThatFailsGivesOneErrorForTheImage)
{
    struct Case {
        const char *name;
        const char *script;
        const char *said; // part of the error
    };
    const Case cases[] = {
        {"crash", "kill -SEGV $$", "signal 11"},
        {"hang", "exec sleep 600", "no answer"},
        {"exit", "exit 3", "status 3"},
        // A frame header announcing 4 GiB.
        {"huge", "printf 'F\\377\\377\\377\\377'; exec sleep 600", "frame of"},
        // A File frame whose payload is not a file.
        {"garbage", "printf 'F\\003\\000\\000\\000abc'; exec sleep 600", "broken frame"},
        {"unknown", "printf 'Q\\000\\000\\000\\000'; exec sleep 600", "broken frame"},
    };
    ClientLimits limits;
    limits.silence = std::chrono::milliseconds(500);
    for (const Case &c : cases) {
        std::unique_ptr<ImageClient> client;
        Listing listing;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ImageClient::Open(Reader(c.name, c.script), dir_ / "image.img", limits, client,
                                    listing, error),
                  OpenOutcome::Failed)
            << c.name;
        EXPECT_NE(error.find("the image could not be read: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.said), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_FALSE(client);
        // Bounded by the silence allowed, not by the reader.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.name;
    }
}

TEST_F(ImageClientTest, AReaderThatDiesAfterItsListingFailsTheReadsThatFollow)
{
    // A listing with nothing in it, then an end at the first request.
    const fs::path reader =
        Reader("listed", "printf 'L\\000\\000\\000\\000'; head -c 1 >/dev/null; "
                         "kill -SEGV $$");
    std::unique_ptr<ImageClient> client;
    Listing listing;
    std::string error;
    ASSERT_EQ(ImageClient::Open(reader, dir_ / "image.img", {}, client, listing, error),
              OpenOutcome::Image)
        << error;
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(client->ReadFile(0, 4, 1024, bytes, error));
    EXPECT_NE(error.find("the image could not be read"), std::string::npos) << error;
    EXPECT_FALSE(client->ReadFile(0, 5, 1024, bytes, error));
    EXPECT_NE(error.find("the image could not be read"), std::string::npos) << error;
}

TEST_F(ImageClientTest, AMissingReaderIsNamed)
{
    std::unique_ptr<ImageClient> client;
    Listing listing;
    std::string error;
    EXPECT_EQ(ImageClient::Open({}, dir_ / "image.img", {}, client, listing, error),
              OpenOutcome::Failed);
    EXPECT_NE(error.find("pfs-image-reader"), std::string::npos) << error;
}

} // namespace
} // namespace pfs::images
