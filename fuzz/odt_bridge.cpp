// Fuzz target odt_bridge: any sequence of the host's events, in any order
// and with any values, goes through the OpenDocument bridge and libodfgen
// into a package (or a flat document) that opens and parses: a valid zip
// with the stored mimetype first, and every XML stream well-formed. The
// input is read as a script of events (see Decode below), so that the
// fuzzer reaches orders the filter never gives: late or nested running
// headers, breaks inside them, attributes out of range, text that is not
// UTF-8.
#include "family/format_family.h"
#include "odf_renderer.h"
#include "odt_package.h"
#include "odt_reader.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

using namespace pfs;

[[noreturn]] void Fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "odt_bridge: %s: %s\n", what, detail.c_str());
    std::abort();
}

class Script {
  public:
    Script(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool More() const { return pos_ < size_; }
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    int32_t Length()
    {
        // A signed 16-bit count of tenths of a column; now and then large.
        const uint8_t low = Byte();
        const uint8_t high = Byte();
        const auto v = static_cast<int16_t>(low | (high << 8));
        return (Byte() & 0x80) != 0 ? int32_t{v} * 14400 : int32_t{v} * 14;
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

// One event per opcode byte, its arguments from the bytes that follow.
void Decode(Script &in, render::OdfRenderer &r)
{
    while (in.More()) {
        const uint8_t op = in.Byte();
        switch (op % 16) {
        case 0:
            r.DocumentBegin({1015, std::string(family::FindFormat(1015)->name), {}, {}});
            break;
        case 1: {
            std::vector<host::TabStop> stops(in.Byte() % 40);
            for (host::TabStop &t : stops) {
                t.positionTwips = in.Length();
                t.decimal = (in.Byte() & 1) != 0;
                const char32_t c = in.Byte();
                t.alignChar = c << (in.Byte() % 24);
            }
            r.TabStops(stops);
            break;
        }
        case 2:
            r.AttributeChange(static_cast<host::Attribute>(op >> 5), (op & 0x10) != 0);
            break;
        case 3:
            r.ParagraphAlignment(static_cast<host::Alignment>(op >> 4));
            break;
        case 4: {
            const int32_t left = in.Length();
            r.Indent(left, in.Length());
            break;
        }
        case 5:
            r.LineSpacing(in.Length());
            break;
        case 6:
            r.Text(in.Bytes(in.Byte() % 64));
            break;
        case 7:
            r.Tab();
            break;
        case 8:
            r.PageBreak();
            break;
        case 9:
            r.SubdocBegin(op >> 4);
            break;
        case 10:
            r.SubdocEnd();
            break;
        case 11:
            r.ParagraphEnd();
            break;
        case 12:
            r.DocumentEnd();
            break;
        case 13:
            r.DataError(op >> 4);
            break;
        default:
            r.Text(std::string(op >> 4, ' ') + "word");
            break;
        }
    }
}

void CheckXml(const std::string &name, const std::string &xml)
{
    std::string error;
    if (!render::test::ParseXml(xml, error)) {
        Fail(("not well-formed: " + name).c_str(), error);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Script in(data, size);
    const bool flat = (in.Byte() & 1) != 0;
    std::ostringstream out;
    render::OdfRenderer renderer(out,
                                 flat ? render::OdfFlavour::Flat : render::OdfFlavour::Package);
    Decode(in, renderer);
    if (!renderer.Finish()) {
        Fail("no output", renderer.Error());
    }
    if (flat) {
        CheckXml("flat document", out.str());
        return 0;
    }
    std::vector<render::test::ZipMember> members;
    std::string error;
    if (!render::test::ReadZip(out.str(), members, error)) {
        Fail("not a valid zip", error);
    }
    if (members.empty() || members[0].name != "mimetype" || !members[0].stored ||
        members[0].data != render::kOdtMediaType) {
        Fail("package", "the stored mimetype is not the first member");
    }
    for (size_t i = 1; i < members.size(); ++i) {
        CheckXml(members[i].name, members[i].data);
    }
    return 0;
}
