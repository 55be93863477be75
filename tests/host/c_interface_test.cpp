// The host library's C part (pfshost.h), which C hosts of the module use to
// learn a document's format, find the module and turn characters to UTF-8.
#include "host/pfshost.h"
#include "pfsfilter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(CInterface, IdentifiesEveryExampleFileAndRefusesWhatIsNone)
{
    const std::string dir = PFS_EXAMPLES_DIR;
    struct Case {
        std::string path;
        int id;
        int error; // errno when id is -1
    } cases[] = {
        {dir + "/write_a.doc", VW_FORMAT_PFS_WRITE_A, 0},
        {dir + "/write_b.doc", VW_FORMAT_PFS_WRITE_B, 0},
        {dir + "/prowrite_1.doc", VW_FORMAT_PROFESSIONAL_WRITE1, 0},
        {dir + "/prowrite_2.doc", VW_FORMAT_PROFESSIONAL_WRITE2, 0},
        {dir + "/writing_assistant.doc", VW_FORMAT_IBM_WRITING_ASSIST, 0},
        {dir + "/first_choice_2.doc", VW_FORMAT_FIRST_CHOICE_2, 0},
        {dir + "/first_choice_3.doc", VW_FORMAT_FIRST_CHOICE_3, 0},
        {std::string(PFS_EXAMPLES_DIR "/../README.md"), 0, 0},
        {dir + "/no such file.doc", -1, ENOENT},
        {dir, -1, EISDIR},
    };
    for (const Case &c : cases) {
        errno = 0;
        EXPECT_EQ(PfsHostIdentifyFile(c.path.c_str()), c.id) << c.path;
        if (c.id == -1) {
            EXPECT_EQ(errno, c.error) << c.path;
        }
    }
    errno = 0;
    EXPECT_EQ(PfsHostIdentifyFile(nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST(CInterface, IdentifiesBytesOnlyWithinTheSizeGiven)
{
    std::vector<unsigned char> head(PFSHOST_IDENTIFY_BYTES, 0);
    std::memcpy(head.data() + 9, "GERBILDOC3", 10);
    EXPECT_EQ(PfsHostIdentify(head.data(), head.size()), VW_FORMAT_FIRST_CHOICE_3);
    // The version byte at 18 lies outside a 18-byte head: any other version.
    EXPECT_EQ(PfsHostIdentify(head.data(), 18), VW_FORMAT_FIRST_CHOICE_2);
    EXPECT_EQ(PfsHostIdentify(head.data(), 17), 0);
    EXPECT_EQ(PfsHostIdentify(nullptr, 0), 0);
    EXPECT_EQ(PfsHostIdentify(nullptr, 100), 0); // no bytes where there is no head
}

TEST(CInterface, NamesTheFamilysIdsOnly)
{
    EXPECT_STREQ(PfsHostFormatName(VW_FORMAT_PFS_WRITE_A), "PFS: WRITE A");
    EXPECT_STREQ(PfsHostFormatName(VW_FORMAT_IBM_WRITING_ASSIST), "IBM Writing Assistant");
    EXPECT_STREQ(PfsHostFormatName(VW_FORMAT_FIRST_CHOICE_3), "PFS: First Choice 3.0");
    // The module names an unknown id as First Choice 3.0; the host says none.
    for (int id : {0, -1, 1011, 1018, 1057, 1059}) {
        EXPECT_EQ(PfsHostFormatName(id), nullptr) << id;
    }
}

TEST(CInterface, GivesCharactersAsTheHostLibrarysText)
{
    struct Case {
        uint16_t ch;
        std::string utf8;
    } cases[] = {
        {'A', "A"},           {0, " "}, {9, "\t"}, {1, "\u263A"}, // a control code's screen glyph
        {0x80, "\u00C7"},                                         // the upper half of code page 437
        {0xDB, "\u2588"},                                         // box drawing, three bytes
        {VW_END_OF_DATA, ""},                                     // no character
        {0x100, "\uFFFD"},
    };
    for (const Case &c : cases) {
        char out[4] = {'x', 'x', 'x', 'x'};
        const size_t n = PfsHostCharToUtf8(c.ch, out);
        EXPECT_EQ(std::string(out, n), c.utf8) << c.ch;
        EXPECT_EQ(std::string(out + n, 4 - n), std::string(4 - n, 'x')) << "wrote past " << c.ch;
    }
}

// Sets or unsets PFSFILTER_MODULE for one test, and puts it back.
class ModuleVariable {
  public:
    explicit ModuleVariable(const char *value)
    {
        const char *old = std::getenv("PFSFILTER_MODULE");
        had_ = old != nullptr;
        old_ = had_ ? old : "";
        if (value != nullptr) {
            setenv("PFSFILTER_MODULE", value, 1);
        } else {
            unsetenv("PFSFILTER_MODULE");
        }
    }
    ~ModuleVariable()
    {
        if (had_) {
            setenv("PFSFILTER_MODULE", old_.c_str(), 1);
        } else {
            unsetenv("PFSFILTER_MODULE");
        }
    }

  private:
    bool had_ = false;
    std::string old_;
};

TEST(CInterface, ModulePathIsTheVariableWrittenLikeSnprintf)
{
    ModuleVariable set(PFS_MODULE_PATH);
    const size_t length = std::strlen(PFS_MODULE_PATH);
    std::vector<char> path(length + 1, 'x');
    EXPECT_EQ(PfsHostModulePath(path.data(), path.size()), length);
    EXPECT_STREQ(path.data(), PFS_MODULE_PATH);
    // Too small by one: the length, and nothing written.
    std::vector<char> small(length, 'x');
    EXPECT_EQ(PfsHostModulePath(small.data(), small.size()), length);
    EXPECT_EQ(std::string(small.begin(), small.end()), std::string(length, 'x'));
    EXPECT_EQ(PfsHostModulePath(nullptr, 0), length);
}

TEST(CInterface, ModulePathOfABareNameIsNotSearchedForByTheLoader)
{
    ModuleVariable set("libpfsfilter.so");
    char path[64];
    ASSERT_EQ(PfsHostModulePath(path, sizeof path), std::strlen("./libpfsfilter.so"));
    EXPECT_STREQ(path, "./libpfsfilter.so");
}

} // namespace
