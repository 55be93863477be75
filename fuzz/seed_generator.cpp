// Writes the seed inputs of the fuzz targets into a folder: for each member
// of the family one document built by the document builder with header and
// footer lines, tab stops and a body that uses the variant's constructs
// (two-byte characters, line codes, records, embedded commands, ruler and
// page-break lines), each under a few host behaviours; plus small hand-made
// documents at the edges (no body, a body cut short, a header line alone,
// texts that run past the end, 700 zeros), the documents that come nearest
// to the output bound, and, when a folder is given, the documents in it (the
// sample generator's letters). Each file is the fuzz input: the
// control bytes, then the document. make-seeds.sh names them by SHA-1.
#include "docgen/docgen.h"
#include "harness/fuzz_host.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using pfs::docgen::Bytes;
using pfs::docgen::FcDocument;
using pfs::docgen::WriteDocument;
using pfs::docgen::WriteTab;
using pfs::docgen::WriteVariant;
using pfs::fuzz::HostControls;

namespace {

struct Seed {
    std::string name;
    Bytes document;
};

Bytes B(std::initializer_list<int> bytes)
{
    Bytes out;
    for (int b : bytes) {
        out.push_back(uint8_t(b));
    }
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts) {
        pfs::docgen::Append(out, p);
    }
    return out;
}

Bytes T(std::string_view text)
{
    return pfs::docgen::ToBytes(text);
}

// Write and Writing Assistant: lines ended by 13, a word wrap, an indented
// paragraph, two-byte characters with attributes, commands, the end byte 14.
Bytes WriteBody(bool ibm)
{
    Bytes bold = ibm ? B({0xC8, 0x12, 0xC9, 0x12}) : B({0xC8, 0x02, 0xC9, 0x02});
    Bytes under = ibm ? B({0xF5, 0x11, 0xEE, 0x11}) : B({0xF5, 0x01, 0xEE, 0x1F});
    return Cat({T("\rThe first paragraph runs over two lines because its words do not\r"),
                T("fit in one.\r\r   An indented paragraph with "), bold, T(" and "), under,
                T(" text.\r*NEW PAGE*\rAfter the page break; *JUSTIFY YES* and *PRINTER 27*."),
                T("\rA star * that is no command, 3*4.\r"), B({12}), T("Last line.\r"), B({14})});
}

// Professional Write: line codes 0 to 3, a record, attribute bytes.
Bytes ProWriteBody()
{
    return Cat({B({0}), T("First line of a paragraph that goes on"), B({0}), T("to a second line."),
                B({1}), T("   Indented, double spaced"), B({3}), B({2}), T("hidden?"), B({2}),
                T("shown"), B({0}), B({0x07, 0x05, 0x01, 0x06, 0x42}), T("After a margins record "),
                B({0xC2, 0x02, 0xE9, 0x43}), T(" *N* end."), B({1, 12}), T("Last."), B({1, 14})});
}

// First Choice 2.0: lines ended by 0x0C (single) or 0x0D (double spacing),
// attribute bytes with a second byte.
Bytes Fc2Body()
{
    return Cat({T("A paragraph of First Choice text that wraps at the right"), B({0x0C}),
                T("margin into a second line."), B({0x0C, 0x0C}), T("    Indented "),
                B({0xC2, 0x02, 0xEF, 0x41, 0x04, 0xEC, 0x49, 0x02}), T(" double"), B({0x0D}),
                T("*NEW PAGE*"), B({0x0C}), T("Last."), B({0x0C, 0x0E})});
}

// First Choice 3.0: line headers, a ruler line, a page-break line.
Bytes Fc3Body()
{
    return Cat({B({0x00}),
                T("A wrapped line of First Choice 3.0 text"),
                B({0x0D}),
                B({0x40, 0x01}),
                T("that ends here."),
                B({0x0D}),
                B({0x0C, 0, 0, 0}),
                T("  [    T    T   T         ]"),
                B({0x0D}),
                B({0x40, 0x01}),
                T("   Indented "),
                B({0xC2, 0x03, 0xE5, 0x41, 0x02}),
                T(" after the ruler"),
                B({0x0D}),
                B({0x08, 0x00}),
                T("page"),
                B({0x0D}),
                B({0x40, 0x01}),
                T("*JY N* last."),
                B({0x0D, 0x0E})});
}

WriteDocument WriteDoc(WriteVariant v)
{
    WriteDocument d;
    d.variant = v;
    d.tabs = {{4}, {12, WriteTab::Decimal}, {30}, {45}};
    d.header1 = "Report of the month";
    d.header2 = "page header line two";
    d.footer1 = "Footer";
    d.headerAlign = pfs::docgen::kAlignRight;
    d.headerAttr = 0x03;
    d.footerAttr = 0x18;
    d.records = {pfs::docgen::MarginsRecord(6, 66), pfs::docgen::Record(4, B({1, 2, 3}))};
    return d;
}

FcDocument FcDoc(char version)
{
    FcDocument d;
    d.version = version;
    d.header1 = "First Choice header";
    d.footer1 = "footer one";
    d.footer2 = "footer two";
    d.headerAlign = 'C';
    d.footerAlign = 'R';
    d.headerAttr = "B";
    d.footerAttr = "UB";
    d.tabs = {5, 10, 20, 40};
    return d;
}

std::vector<Seed> Documents()
{
    std::vector<Seed> out;
    const std::pair<const char *, WriteVariant> writes[] = {
        {"write_a", WriteVariant::WriteA},
        {"write_b", WriteVariant::WriteB},
        {"ibm", WriteVariant::IbmWritingAssistant},
        {"prowrite1", WriteVariant::ProWrite1},
        {"prowrite2", WriteVariant::ProWrite2}};
    for (const auto &[name, v] : writes) {
        bool pro = v == WriteVariant::ProWrite1 || v == WriteVariant::ProWrite2;
        Bytes body = pro ? ProWriteBody() : WriteBody(v == WriteVariant::IbmWritingAssistant);
        out.push_back({name, WriteDoc(v).Build(body)});
    }
    out.push_back({"fc2", FcDoc('2').Build(Fc2Body())});
    out.push_back({"fc3", FcDoc('3').Build(Fc3Body())});

    // Edges, small.
    WriteDocument plain;
    plain.headerAttr = 0;
    out.push_back({"write_no_body_mark", [&] {
                       WriteDocument d = plain;
                       d.withBodyMark = false;
                       return d.Build();
                   }()});
    out.push_back({"write_cut_short", plain.Build(T("Text that never ends"))});
    out.push_back({"write_header2_alone", [&] {
                       WriteDocument d = plain;
                       d.header2 = "only the second header line";
                       return d.Build(Cat({T("One.\rTwo.\r"), B({14})}));
                   }()});
    out.push_back({"prowrite_cut_in_attr", [&] {
                       WriteDocument d;
                       d.variant = WriteVariant::ProWrite2;
                       return d.Build(Cat({B({0}), T("ab"), B({0xC1})}));
                   }()});
    out.push_back({"fc3_cut_in_line", FcDocument{}.Build(Cat({B({0x40, 0x01}), T("no end")}))});
    out.push_back({"fc3_ruler_100_tabs",
                   FcDocument{}.Build(Cat({B({0x0C, 0, 0, 0}), Bytes(120, 'T'), B({0x0D}),
                                           B({0x40, 0x01}), T("x"), B({0x0D, 0x0E})}))});
    out.push_back({"fc2_cut_short", FcDoc('2').Build(T("no end byte"))});
    // A header text that runs past the end of the data.
    out.push_back({"fc_long_header_short_file", [] {
                       FcDocument d;
                       d.header1 = pfs::docgen::HfLine("x", 250);
                       Bytes all = d.Build();
                       all.resize(40);
                       return all;
                   }()});
    out.push_back({"zeros_700", Bytes(700, 0)});
    out.push_back({"commands", plain.Build(Cat({T("*N**NEW PAGE**new page**NEW  PAGE*"),
                                                T("*JUSTIFY maybe**GRAPH chart\r\x0E"),
                                                T("*PRINTER\r"), B({0x0E})}))});
    out.push_back({"command_unterminated", plain.Build(T("*PRINTER 12 and no closing star"))});

    // The most output per byte each reader can be made to give: the seeds of
    // output_bound's worst cases.
    auto repeat = [](const Bytes &unit, int times) {
        Bytes out;
        for (int i = 0; i < times; ++i) {
            pfs::docgen::Append(out, unit);
        }
        return out;
    };
    out.push_back({"stress_write_attributes",
                   plain.Build(Cat({repeat(B({0xC1, 0x1F, 'a'}), 300), B({14})}))});
    out.push_back({"stress_write_empty_lines", plain.Build(Cat({repeat(B({13}), 600), B({14})}))});
    out.push_back({"stress_page_commands", plain.Build(Cat({repeat(T("*N*"), 300), B({14})}))});
    out.push_back({"stress_prowrite_codes", [&] {
                       WriteDocument d;
                       d.variant = WriteVariant::ProWrite2;
                       return d.Build(Cat({repeat(B({1, ' ', 3}), 300),
                                           repeat(B({0xC1, 0x5F, 'a'}), 200), B({14})}));
                   }()});
    out.push_back(
        {"stress_fc3_attributes",
         FcDocument{}.Build(Cat({B({0x40, 0x01}), repeat(B({0xC1, 0x47, 0x06, 'a'}), 300),
                                 B({0x0D}), repeat(B({0x40, 0x01, 0x0D}), 200), B({0x0E})}))});
    out.push_back(
        {"stress_fc3_rulers",
         FcDocument{}.Build(Cat(
             {repeat(Cat({B({0x0C, 0, 0, 0}), repeat(T("T"), 31), B({0x0D}), B({0x08, 0x0D})}), 40),
              B({0x0E})}))});
    out.push_back(
        {"stress_fc2_attributes", FcDoc('2').Build(Cat({repeat(B({0xC1, 0x47, 0x06, 'a'}), 300),
                                                        repeat(B({' ', 0x0C}), 200), B({0x0E})}))});
    return out;
}

// The host behaviours each document is tried under.
std::vector<std::pair<std::string, HostControls>> Hosts()
{
    HostControls whole;
    HostControls everyStop;
    everyStop.stopMask = 0xFFFF;
    everyStop.bufferUnits = 1;
    HostControls awkward;
    awkward.stopMask = 0x5A5A;
    awkward.offer64 = false;
    awkward.maxDelivery = 7;
    awkward.goOnAnswer = 2;
    awkward.bufferUnits = std::nullopt;
    return {{"whole", whole}, {"stops", everyStop}, {"awkward", awkward}};
}

// Documents made elsewhere (the sample generator's letters), taken as they are.
std::vector<Seed> DocumentsIn(const std::filesystem::path &folder)
{
    std::vector<Seed> out;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        out.push_back({"sample_" + entry.path().filename().string(), std::move(bytes)});
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER [DOCUMENTS-FOLDER]\n", argv[0]);
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    std::vector<Seed> seeds = Documents();
    if (argc == 3) {
        std::vector<Seed> more = DocumentsIn(argv[2]);
        seeds.insert(seeds.end(), more.begin(), more.end());
    }
    int written = 0;
    for (const Seed &seed : seeds) {
        for (const auto &[hostName, host] : Hosts()) {
            uint8_t controls[pfs::fuzz::kControlBytes];
            pfs::fuzz::EncodeControls(host, controls);
            std::ofstream out(dir / (seed.name + "." + hostName), std::ios::binary);
            out.write(reinterpret_cast<const char *>(controls), sizeof controls);
            out.write(reinterpret_cast<const char *>(seed.document.data()),
                      std::streamsize(seed.document.size()));
            ++written;
        }
    }
    std::printf("%d seeds written to %s\n", written, dir.c_str());
    return 0;
}
