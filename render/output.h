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
    // Straight to the stream's buffer: a renderer writes a text run at a
    // time, and the stream's sentry would cost as much as a short run.
    // A short write marks the stream bad, as write() does.
    void Write(std::string_view bytes)
    {
        if (stream_.rdbuf() == nullptr ||
            stream_.rdbuf()->sputn(bytes.data(), std::streamsize(bytes.size())) !=
                std::streamsize(bytes.size())) {
            stream_.setstate(std::ios::badbit);
        }
    }
    // Empty for an output that is a stream only.
    const std::filesystem::path &FilePath() const { return filePath_; }

  private:
    std::ostream &stream_;
    std::filesystem::path filePath_;
};

} // namespace pfs::render

#endif
