// Fuzz target pdf_painter: any pages, with any rows, columns, styles and
// bytes of text, on any paper, go through the PDF painter into a document
// that is complete: it starts with the PDF header, ends with the trailer,
// and its startxref points at the cross-reference table. The input is read
// as a script (see Decode below), so that the fuzzer reaches what no page
// rule makes: lines off the paper, runs that overlap or go backwards, text
// that is not UTF-8, papers of no size or of thousands of lines.
#include "pdf_painter.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using namespace pfs::render::pdf;

[[noreturn]] void Fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "pdf_painter: %s: %s\n", what, detail.c_str());
    std::abort();
}

class Script {
  public:
    Script(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool More() const { return pos_ < size_; }
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // Mostly a cell of a page; now and then any 32-bit value.
    int32_t Cell()
    {
        const uint8_t kind = Byte();
        if ((kind & 0xC0) == 0xC0) {
            uint32_t v = 0;
            for (int i = 0; i < 4; ++i) {
                v = (v << 8) | Byte();
            }
            return static_cast<int32_t>(v);
        }
        return int32_t(kind) - 8;
    }
    std::string Bytes(size_t n)
    {
        std::string s;
        while (n-- > 0 && More()) {
            s += static_cast<char>(Byte());
        }
        return s;
    }

  private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

// Opcodes: 0 a new line at a row, 1 a run on it, 2 the page painted, 3 the
// document information; anything else a run of box drawing.
void Decode(Script &in, PdfPainter &painter, int64_t &pages)
{
    PdfPage page;
    while (in.More()) {
        const uint8_t op = in.Byte();
        switch (op % 8) {
        case 0:
            page.lines.push_back(PdfLine{in.Cell(), {}});
            break;
        case 1:
        case 5: {
            if (page.lines.empty()) {
                page.lines.emplace_back();
            }
            const int32_t column = in.Cell();
            const uint8_t style = in.Byte();
            page.lines.back().runs.push_back(PdfRun{column, in.Bytes(in.Byte() % 96), style});
            break;
        }
        case 2:
            painter.Paint(page);
            ++pages;
            page = PdfPage{};
            break;
        case 3: {
            PdfInfo info;
            info.title = in.Bytes(in.Byte() % 32);
            info.subject = in.Bytes(in.Byte() % 8);
            info.keywords = in.Bytes(in.Byte() % 8);
            info.creator = "pfsconv";
            if ((op & 0x80) != 0) {
                info.date = int64_t(in.Cell()) * 1000;
                if (*info.date < 0 || *info.date > 253402300799) {
                    info.date.reset();
                }
            }
            painter.SetInfo(info);
            break;
        }
        default:
            if (page.lines.empty()) {
                page.lines.emplace_back();
            }
            page.lines.back().runs.push_back(
                PdfRun{in.Cell(), "\u2554\u2550\u2557\u2502 \u2591", uint8_t(op)});
            break;
        }
    }
    if (!page.lines.empty() || pages == 0) {
        painter.Paint(page);
        ++pages;
    }
}

// The document ends with "startxref", the offset of the table, "%%EOF".
void CheckComplete(const std::string &pdf)
{
    if (pdf.rfind("%PDF-1.", 0) != 0) {
        Fail("document", "no PDF header");
    }
    const size_t start = pdf.rfind("startxref\n");
    if (start == std::string::npos || pdf.size() < 6 ||
        pdf.compare(pdf.size() - 6, 6, "%%EOF\n") != 0) {
        Fail("document", "no trailer at the end");
    }
    const unsigned long long offset = std::strtoull(pdf.c_str() + start + 10, nullptr, 10);
    if (offset >= pdf.size() || pdf.compare(offset, 4, "xref") != 0) {
        Fail("document", "startxref does not point at the cross-reference table");
    }
}

const PdfFontFiles *g_fonts = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static PdfFontFiles fonts;
    std::string error;
    const auto found = FindPdfFonts(error);
    if (!found) {
        Fail("fonts", error);
    }
    fonts = *found;
    g_fonts = &fonts;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Script in(data, size);
    PdfPaper paper;
    if ((in.Byte() & 1) != 0) {
        paper.columns = in.Cell();
        paper.lines = in.Cell();
    }
    std::ostringstream out;
    PdfPainter painter(out, *g_fonts, paper);
    if (!painter.Ok()) {
        Fail("painter", painter.Error());
    }
    int64_t pages = 0;
    Decode(in, painter, pages);
    if (!painter.Finish()) {
        Fail("no document", painter.Error());
    }
    if (painter.Pages() != pages) {
        Fail("pages", std::to_string(painter.Pages()) + " painted of " + std::to_string(pages));
    }
    CheckComplete(out.str());
    return 0;
}
