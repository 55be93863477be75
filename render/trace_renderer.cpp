/*
 * Turns each filter callback into one line of text as it arrives and holds nothing back, so the
 * lines stand in the order of the calls. The methods leave the wording to the trace functions and
 * the newline to Line; Finish then reports the state of the stream.
 */
#include "render/trace_renderer.h"

#include "trace_notation.h"

namespace pfs::render {

void TraceRenderer::Line(const std::string &line)
{
    out_.Write(line);
    out_.Write("\n");
}

void TraceRenderer::Char(uint16_t ch)
{
    Line(trace::Char(ch));
}
void TraceRenderer::PageBreak(int32_t kind)
{
    Line(trace::PageBreak(kind));
}
void TraceRenderer::StartValue(uint16_t value)
{
    Line(trace::StartValue(value));
}
void TraceRenderer::TabStop(const TabStopRec &stop)
{
    Line(trace::TabStop(stop));
}
void TraceRenderer::Break(int16_t kind, int16_t value)
{
    Line(trace::Break(kind, value));
}
void TraceRenderer::Section(int32_t a, int32_t b, int32_t c)
{
    Line(trace::Section(a, b, c));
}
void TraceRenderer::Gap(const host::Gap &gap)
{
    // The notation takes the reason by name, so the translation happens here.
    Line(trace::Gap(gap.offset, gap.length, host::GapReasonName(gap.reason)));
}
void TraceRenderer::DataError(int32_t code)
{
    Line(trace::DataError(code));
}
void TraceRenderer::LineSpacing(int32_t a, int32_t b, int32_t c, int32_t d)
{
    Line(trace::LineSpacing(a, b, c, d));
}
void TraceRenderer::SubdocBegin(uint32_t kind, uint32_t number, int32_t c)
{
    Line(trace::SubdocBegin(kind, number, c));
}
void TraceRenderer::SubdocEnd(uint32_t kind, int32_t b)
{
    Line(trace::SubdocEnd(kind, b));
}
void TraceRenderer::Property(int32_t code, int32_t v1, int32_t v2, int32_t v3)
{
    Line(trace::Property(code, v1, v2, v3));
}

bool TraceRenderer::Finish()
{
    // Flushing first lets a write error that the buffer still hides show in the state returned.
    out_.Stream().flush();
    return bool(out_.Stream());
}

std::unique_ptr<Renderer> MakeTraceRenderer(Output &out, const RenderOptions & /*options*/)
{
    return std::make_unique<TraceRenderer>(out);
}

} // namespace pfs::render
