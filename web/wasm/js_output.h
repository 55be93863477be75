// The rendered bytes, handed to the JavaScript side in pieces of 64 KiB
// (Module.pfsWrite) as the renderer makes them, so that a large output is
// never held whole in the module's memory.
#ifndef PFS_WEB_JS_OUTPUT_H
#define PFS_WEB_JS_OUTPUT_H

#include <array>
#include <cstdint>
#include <streambuf>

namespace pfs::web {

class JsOutputBuffer : public std::streambuf {
  public:
    JsOutputBuffer();
    ~JsOutputBuffer() override;
    uint64_t Written() const { return written_; }

  protected:
    int_type overflow(int_type ch) override;
    int sync() override;

  private:
    bool Hand();

    std::array<char, 64 * 1024> buffer_;
    uint64_t written_ = 0;
};

} // namespace pfs::web

#endif
