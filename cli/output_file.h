// An output file written safely: the converted document goes to a temporary
// file beside the target, which is renamed into place only when the
// conversion is complete. The target is never an input file, and an
// existing file is replaced only with --force. A file not committed (a
// failure, an interruption) is removed: no half-written output is left.
#ifndef PFS_CLI_OUTPUT_FILE_H
#define PFS_CLI_OUTPUT_FILE_H

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pfs::cli {

class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Checks the target against the inputs and the force rule and creates
    // the temporary file. On failure returns the reason (the message
    // names the target) and creates nothing.
    std::string Prepare(const std::filesystem::path &target,
                        const std::vector<std::string> &inputs,
                        bool force);
    // Prepares a temporary file in the system's temporary folder, for a
    // package renderer writing to standard output.
    std::string PrepareScratch();

    std::ofstream &Stream() { return stream_; }
    const std::filesystem::path &TempPath() const { return temp_; }

    // Closes the temporary file and renames it onto the target. Returns
    // the reason on failure (the temporary file is removed then).
    std::string Commit();
    // Removes the temporary file.
    void Discard();

  private:
    std::string CreateTemp(const std::filesystem::path &dir, const std::string &stem);

    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::ofstream stream_;
    bool force_ = false;
    int slot_ = -1; // the temporary file's slot with the interrupt handler
};

} // namespace pfs::cli

#endif
