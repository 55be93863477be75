#include "bench_documents.h"

#include "docgen/large_document.h"
#include "host/cp437.h"
#include "text/utf8.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace pfs::bench {

uint64_t BenchDocumentBytes()
{
    const char *mib = std::getenv("PFS_BENCH_SIZE_MIB");
    double size = mib != nullptr ? std::atof(mib) : 64.0;
    // atof gives 0 for text that is no number, so that falls back to 64 as a negative size does;
    // 0.5 gives 524288 bytes.
    if (size <= 0) {
        size = 64.0;
    }
    return uint64_t(size * 1024 * 1024);
}

const BenchDocument &Document(int index)
{
    static std::array<BenchDocument, kBenchVariants> docs;
    static std::once_flag once[kBenchVariants];
    // A flag for each index, so asking for one format does not generate the others.
    std::call_once(once[index], [index] {
        docgen::Format format = docgen::kAllFormats[index];
        BenchDocument &d = docs[size_t(index)];
        d.name = std::string(docgen::FormatSlug(format));
        d.formatId = docgen::FormatIdOf(format);
        d.bytes = docgen::LargeDocument(format, BenchDocumentBytes());
    });
    return docs[size_t(index)];
}

const Utf8 &Cp437Utf8(uint8_t ch)
{
    static const std::array<Utf8, 256> table = [] {
        std::array<Utf8, 256> t{};
        for (int c = 0; c < 256; ++c) {
            std::string s;
            text::AppendUtf8(s, host::Cp437ToUnicode(uint16_t(c)));
            std::memcpy(t[size_t(c)].bytes, s.data(), s.size());
            t[size_t(c)].length = uint8_t(s.size());
        }
        return t;
    }();
    return table[ch];
}

} // namespace pfs::bench
