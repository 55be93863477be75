// Where a renderer puts what it makes. Most renderers write bytes to the
// stream as the document is read. A renderer that builds a package (a zip
// file such as ODT) writes the whole file at FilePath() instead, when it
// finishes; it is registered with writesFile, and the caller then always
// gives it a path (a temporary file that it renames or copies into place).
#ifndef PFS_RENDER_OUTPUT_H
#define PFS_RENDER_OUTPUT_H

#include <filesystem>
#include <ostream>
#include <string_view>

namespace pfs::render {

class Output {
  public:
    explicit Output(std::ostream &stream, std::filesystem::path filePath = {})
        : stream_(stream), filePath_(std::move(filePath))
    {
    }

    std::ostream &Stream() { return stream_; }
    void Write(std::string_view bytes)
    {
        stream_.write(bytes.data(), std::streamsize(bytes.size()));
    }
    // Empty for an output that is a stream only.
    const std::filesystem::path &FilePath() const { return filePath_; }

  private:
    std::ostream &stream_;
    std::filesystem::path filePath_;
};

} // namespace pfs::render

#endif
