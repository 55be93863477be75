// A host stream over a seekable binary Python file object, read through its
// seek and readinto (or read). Positions count from where the object stood
// when the stream was made. The module reads from a thread that does not
// hold the GIL, so each call takes it.
#ifndef PFS_PYTHON_PY_FILE_STREAM_H
#define PFS_PYTHON_PY_FILE_STREAM_H

#include "host/stream.h"

#include <pybind11/pybind11.h>

namespace pfs::python {

class PyFileStream final : public host::Stream {
  public:
    // The GIL must be held while the stream is made and destroyed.
    explicit PyFileStream(pybind11::object file);
    ~PyFileStream() override;

    bool Read(void *buffer, uint32_t size, uint32_t &count) override;
    bool Seek(uint64_t position) override;
    uint64_t Tell() const override { return position_; }

  private:
    pybind11::object file_;
    bool readinto_ = false;
    uint64_t base_ = 0;
    uint64_t position_ = 0;
};

} // namespace pfs::python

#endif
