// Fuzz targets render_<name>, one per renderer of the host: the document is
// read by the filter as open_read reads it, and its callbacks go, read by
// read, to the renderer named by PFS_FUZZ_RENDERER, as the converter hands
// them on. No input may crash a renderer, make it throw, or make it write
// anything but well-formed UTF-8 (renderers that build a package file are
// only run; their streams are checked by their own tests).
#include "harness/fuzz_host.h"
#include "harness/session.h"
#include "harness/utf8.h"
#include "render/modules/module_tables.h"
#include "render/output_types.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#ifndef PFS_FUZZ_RENDERER
#    error "PFS_FUZZ_RENDERER names the renderer"
#endif

using namespace pfs::fuzz;

namespace {

constexpr const char *kTarget = "render_" PFS_FUZZ_RENDERER;

const pfs::render::OutputType *g_entry = nullptr;

void Deliver(pfs::host::CallbackSink &sink, const Event &e)
{
    switch (e.cb) {
    case Cb::Char:
        sink.Char(uint16_t(e.a));
        break;
    case Cb::PageBreak:
        sink.PageBreak(e.a);
        break;
    case Cb::StartValue:
        sink.StartValue(uint16_t(e.a));
        break;
    case Cb::TabStop:
        sink.TabStop(TabStopRec{e.a, e.b, e.c, e.d});
        break;
    case Cb::Break:
        sink.Break(int16_t(e.a), int16_t(e.b));
        break;
    case Cb::Section:
        sink.Section(e.a, e.b, e.c);
        break;
    case Cb::DataError:
        sink.DataError(e.a);
        break;
    case Cb::LineSpacing:
        sink.LineSpacing(e.a, e.b, e.c, e.d);
        break;
    case Cb::SubdocBegin:
        sink.SubdocBegin(uint32_t(e.a), uint32_t(e.b), e.c);
        break;
    case Cb::SubdocEnd:
        sink.SubdocEnd(uint32_t(e.a), e.b);
        break;
    case Cb::Property:
        sink.Property(e.a, e.b, e.c, e.d);
        break;
    }
}

// A package renderer writes a file; each process has its own.
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The module renderers are linked in, built with the fuzzer's
    // instrumentation, rather than loaded.
#if PFS_FUZZ_ODF
    pfs::render::modules::LinkModule(pfs::render::modules::kOdfModule.file,
                                     pfs::render::modules::OdfRenderers());
#endif
#if PFS_FUZZ_PDF
    pfs::render::modules::LinkModule(pfs::render::modules::kPdfModule.file,
                                     pfs::render::modules::PdfRenderers());
#endif
    g_entry = pfs::render::FindOutputType(PFS_FUZZ_RENDERER);
    if (g_entry == nullptr) {
        Fail(kTarget, "the host has no renderer of this name");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in = ParseInput(data, size);
    Recorder rec;
    rec.target = kTarget;
    rec.controls = in.controls;
    rec.limit = 1024 * uint64_t(in.document.size()) + (1u << 20);
    rec.limitWhy = "output without end";
    {
        Instance inst(in.document, in.controls, &rec);
        if (inst.Open(in.controls.formatId) != 0) {
            return 0;
        }
        inst.Section();
        while (inst.Read() && !rec.documentEnded) {
        }
    }

    std::ostringstream stream;
    pfs::render::Output out(stream);
    pfs::render::RenderOptions options;
    options.headerFooter = !in.controls.noHeaderFooter;
    auto renderer = g_entry->make(out, options);
    pfs::host::CallbackSink &sink = renderer->Callbacks();
    pfs::host::DocumentInfo info;
    info.formatId = in.controls.formatId;
    info.formatName = std::string(FormatName(in.controls.formatId));
    sink.Begin(info);
    // The section comes before the first read; each read ends with ReadEnded.
    for (size_t r = 0; r < rec.readStarts.size(); ++r) {
        size_t from = r == 0 ? 0 : rec.readStarts[r];
        size_t to = r + 1 < rec.readStarts.size() ? rec.readStarts[r + 1] : rec.events.size();
        for (size_t i = from; i < to; ++i) {
            Deliver(sink, rec.events[i]);
        }
        sink.ReadEnded();
    }
    if (!renderer->Finish()) {
        Fail(kTarget, "the renderer could not write its output to memory");
    }
    renderer.reset();
    if (g_entry->binary) {
        return 0; // a package: its bytes are not text
    }
    std::string text = stream.str();
    size_t bad = FirstInvalidUtf8(text);
    if (bad != std::string::npos) {
        Fail(kTarget, "malformed UTF-8 at output byte " + std::to_string(bad));
    }
    return 0;
}
