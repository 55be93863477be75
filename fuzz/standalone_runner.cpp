// Replays fuzz inputs through one target without libFuzzer: each argument is
// a file or a folder of files (taken in name order). A target aborts on a
// finding, so a clean exit means every input passed. Built with every
// compiler, it lets the ordinary test run check the corpus and the
// regression inputs.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);
// Present in sanitizer builds: called before a sanitizer ends the process.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)(void));

namespace fs = std::filesystem;

namespace {

// The input being replayed, named when it brings the process down.
char g_current[4096];

void NameCurrentInput()
{
    const char prefix[] = "\nstandalone_runner: the input was ";
    (void)!fwrite(prefix, 1, sizeof prefix - 1, stderr);
    (void)!fwrite(g_current, 1, strnlen(g_current, sizeof g_current), stderr);
    (void)!fwrite("\n", 1, 1, stderr);
    fflush(stderr);
}

void OnAbort(int sig)
{
    NameCurrentInput();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize != nullptr) {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    if (__sanitizer_set_death_callback != nullptr) {
        __sanitizer_set_death_callback(&NameCurrentInput);
    }
    std::signal(SIGABRT, &OnAbort);
    std::signal(SIGSEGV, &OnAbort);
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        fs::path p = argv[i];
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            for (const auto &entry : fs::recursive_directory_iterator(p)) {
                if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
                    files.push_back(entry.path());
                }
            }
        } else if (fs::is_regular_file(p, ec)) {
            files.push_back(p);
        } else {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    for (const fs::path &f : files) {
        std::snprintf(g_current, sizeof g_current, "%s", f.c_str());
        std::ifstream in(f, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "%s: cannot be read\n", f.c_str());
            return 2;
        }
        // An empty vector's data() may be null; libFuzzer never passes null.
        static const uint8_t kNone = 0;
        LLVMFuzzerTestOneInput(bytes.empty() ? &kNone : bytes.data(), bytes.size());
    }
    std::printf("replayed %zu inputs\n", files.size());
    return 0;
}
