// The raw trace: every callback of the filter as one line of the trace
// notation (trace_notation.h), as the tests' recorder prints it. For
// debugging and golden files; it shows the header and footer whatever the
// options say, since it shows what the filter said.
#ifndef PFS_RENDER_TRACE_RENDERER_H
#define PFS_RENDER_TRACE_RENDERER_H

#include "render/renderer.h"

#include <memory>

namespace pfs::render {

class TraceRenderer : public Renderer, public host::CallbackSink {
  public:
    explicit TraceRenderer(Output &out) : out_(out) {}

    host::CallbackSink &Callbacks() override { return *this; }
    bool Finish() override;

    void Char(uint16_t ch) override;
    void PageBreak(int32_t kind) override;
    void StartValue(uint16_t value) override;
    void TabStop(const TabStopRec &stop) override;
    void Break(int16_t kind, int16_t value) override;
    void Section(int32_t a, int32_t b, int32_t c) override;
    void DataError(int32_t code) override;
    void LineSpacing(int32_t a, int32_t b, int32_t c, int32_t d) override;
    void SubdocBegin(uint32_t kind, uint32_t number, int32_t c) override;
    void SubdocEnd(uint32_t kind, int32_t b) override;
    void Property(int32_t code, int32_t v1, int32_t v2, int32_t v3) override;
    void Gap(const host::Gap &gap) override;

  private:
    void Line(const std::string &line);

    Output &out_;
};

std::unique_ptr<Renderer> MakeTraceRenderer(Output &out, const RenderOptions &options);

} // namespace pfs::render

#endif
