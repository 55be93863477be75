// Where a renderer puts what it makes: a byte stream, written as the
// document is read (a renderer that builds a package, such as ODT, writes
// the whole package there when it finishes).
#ifndef PFS_RENDER_OUTPUT_H
#define PFS_RENDER_OUTPUT_H

#include <ostream>
#include <string_view>

namespace pfs::render {

class Output {
  public:
    explicit Output(std::ostream &stream) : stream_(stream) {}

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

  private:
    std::ostream &stream_;
};

} // namespace pfs::render

#endif
