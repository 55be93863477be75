// The host's detector and the filter's acceptance agree: on every bundled
// example, on documents of every format built by docgen, and on damaged
// variants of each (cut short, a signature byte changed, the version
// changed). The detector's verdict is what the host passes as the format id,
// so a disagreement would open documents under the wrong name, or refuse
// documents that the filter reads.
#include "docgen/docgen.h"
#include "host/identify.h"
#include "host/module.h"
#include "host/stream.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace pfs::host {
namespace {

using docgen::Bytes;

struct Sample {
    std::string label;
    Bytes bytes;
};

// Whether the module opens the bytes, asked through its entry points alone.
bool ModuleAccepts(const Module &m, const Bytes &bytes, int formatId)
{
    const EntryPoints &e = m.Entries();
    MemoryStream stream(bytes);
    FilterProc *proc = e.allocProc();
    InputBuffer *handle = nullptr;
    e.localUp(stream.Host(), &handle, proc);
    bool accepted =
        handle != nullptr && e.streamOpen(handle, int16_t(formatId), nullptr, nullptr, proc) == 0;
    HostStream *back = nullptr;
    if (handle != nullptr) {
        e.localDown(handle, &back);
    }
    e.freeProc(proc);
    return accepted;
}

std::vector<Sample> Documents()
{
    std::vector<Sample> docs;
    for (docgen::WriteVariant v :
         {docgen::WriteVariant::WriteA, docgen::WriteVariant::WriteB,
          docgen::WriteVariant::IbmWritingAssistant, docgen::WriteVariant::ProWrite1,
          docgen::WriteVariant::ProWrite2}) {
        docgen::WriteDocument d;
        d.variant = v;
        d.header1 = "Title";
        docs.push_back(
            {"write variant " + std::string(docgen::SignatureOf(v)) + docgen::VersionOf(v),
             d.Build("Body text.")});
    }
    for (char version : {'2', '3'}) {
        docgen::FcDocument d;
        d.version = version;
        docs.push_back({std::string("first choice ") + version, d.Build(Bytes{0x0E})});
    }
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(PFS_EXAMPLES_DIR, ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        docs.push_back(
            {entry.path().filename().string(), Bytes(std::istreambuf_iterator<char>(in), {})});
    }
    return docs;
}

// Each document, and the same document damaged in the ways that matter to
// identification.
std::vector<Sample> WithDamage(const std::vector<Sample> &docs)
{
    std::vector<Sample> all;
    for (const Sample &d : docs) {
        all.push_back(d);
        for (size_t cut : {0, 9, 17, 18, 19, 641, 646, 647, 649, 650, 653}) {
            if (cut < d.bytes.size()) {
                all.push_back({d.label + " cut at " + std::to_string(cut),
                               Bytes(d.bytes.begin(), d.bytes.begin() + long(cut))});
            }
        }
        struct Change {
            size_t offset;
            uint8_t value;
        } changes[] = {{9, 'g'}, {17, 'X'},  {18, '3'},  {18, '2'},  {18, 0},    {641, 'w'},
                       {644, 0}, {646, 'C'}, {646, '5'}, {649, '1'}, {649, '3'}, {649, 0}};
        for (const Change &c : changes) {
            if (c.offset < d.bytes.size()) {
                Bytes b = d.bytes;
                b[c.offset] = c.value;
                all.push_back({d.label + " with byte " + std::to_string(c.offset) + " = " +
                                   std::to_string(c.value),
                               std::move(b)});
            }
        }
    }
    return all;
}

TEST(IdentifyAgreement, DetectorAndFilterAcceptTheSameDocuments)
{
    Module module;
    ASSERT_TRUE(module.LoadFile(PFS_MODULE_PATH));
    std::vector<Sample> docs = Documents();
    ASSERT_GE(docs.size(), 7u);
    int accepted = 0;
    for (const Sample &s : WithDamage(docs)) {
        std::optional<Format> f = Identify(s.bytes);
        // A rejected document is offered under some id all the same: the
        // filter decides by the signatures, not by the id.
        bool filter = ModuleAccepts(module, s.bytes, f ? f->id : VW_FORMAT_PFS_WRITE_A);
        EXPECT_EQ(f.has_value(), filter) << s.label;
        accepted += filter;
    }
    EXPECT_GE(accepted, 7);
}

} // namespace
} // namespace pfs::host
