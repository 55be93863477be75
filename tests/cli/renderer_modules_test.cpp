// The ODT and PDF renderers are modules that pfsconv loads only when their
// output is asked for: a copy of the program without them still converts to
// text, and asking for their output then gives one line that names the
// missing module; a file of that name that is no renderer module is named
// as such.
#if defined(PFS_PDF_MODULE)

#    include "run_pfsconv.h"

#    include <algorithm>
#    include <fstream>
#    include <gtest/gtest.h>
#    include <unistd.h>

namespace pfs::test {
namespace {

namespace fs = std::filesystem;

struct ModuleCase {
    const char *name;
    const char *placed; // what lies beside the program as libpfsrender-pdf.so
    int status;
    const char *err; // a part of the message
};

TEST(RendererModules, LoadedFromBesideTheProgramOnlyWhenAsked)
{
    const fs::path pfsconv(PFSCONV_PATH);
    const fs::path filter = pfsconv.parent_path() / ".." / "filter" / "libpfsfilter.so";
    const fs::path letter = fs::path(PFS_EXAMPLES_DIR) / "prowrite_1.doc";
    if (fs::exists("/usr/local/lib/pfsfilter/libpfsrender-pdf.so")) {
        GTEST_SKIP() << "an installed PDF module would be found";
    }
    const std::vector<ModuleCase> cases = {
        {"missing", nullptr, 1,
         "PDF output needs libpfsrender-pdf.so, which is not installed (looked in "},
        {"not a renderer module", "filter", 1, "is not a renderer module"},
        {"present", "module", 0, ""},
    };
    for (const ModuleCase &c : cases) {
        const fs::path dir =
            fs::temp_directory_path() / ("pfs_modules_" + std::to_string(getpid())) / "bin";
        fs::remove_all(dir.parent_path());
        fs::create_directories(dir);
        fs::copy_file(pfsconv, dir / "pfsconv");
        fs::copy_file(filter, dir / "libpfsfilter.so");
        if (c.placed != nullptr) {
            fs::copy_file(std::string(c.placed) == "module" ? fs::path(PFS_PDF_MODULE) : filter,
                          dir / "libpfsrender-pdf.so");
        }
        RunOptions run;
        run.program = dir / "pfsconv";
        run.module = (dir / "libpfsfilter.so").string();
        run.cwd = dir;

        const RunResult text = RunPfsconv({"-t", "text", letter.string()}, run);
        EXPECT_EQ(text.status, 0) << c.name << ": " << text.err;
        EXPECT_FALSE(text.out.empty()) << c.name;

        const RunResult pdf = RunPfsconv({"-t", "pdf", "-o", "letter.pdf", letter.string()}, run);
        EXPECT_EQ(pdf.status, c.status) << c.name << ": " << pdf.err;
        if (c.status == 0) {
            std::ifstream in(dir / "letter.pdf", std::ios::binary);
            std::string head(5, '\0');
            in.read(head.data(), 5);
            EXPECT_EQ(head, "%PDF-") << c.name;
        } else {
            EXPECT_NE(pdf.err.find(c.err), std::string::npos) << c.name << ": " << pdf.err;
            EXPECT_EQ(std::count(pdf.err.begin(), pdf.err.end(), '\n'), 1) << c.name << pdf.err;
            EXPECT_FALSE(fs::exists(dir / "letter.pdf")) << c.name;
        }
        fs::remove_all(dir.parent_path());
    }
}

} // namespace
} // namespace pfs::test

#endif
