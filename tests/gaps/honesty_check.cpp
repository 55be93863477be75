// gap_honesty: generated documents of every format, one to three aligned
// body sectors of each fill (the imaging tools' filler, zeros, 0xF6, and a
// ddrescue map over zeros) lost at random places, converted to text
// through the conversion core. For each format and fill it prints the
// share of the words outside the lost sectors that come out, and fails
// when a share is below 97 %, when an output holds a word its document
// does not hold (the bracketed notes and the pieces of a word cut by a gap
// aside), or when the filler or 0xF6 shows as text.
//
//   gap_honesty [--seed N] [--documents N]
#include "convert/conversion.h"
#include "docgen/large_document.h"
#include "host/gaps/unreadable_ranges.h"
#include "host/module.h"
#include "host/stream.h"
#include "render/output_types.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace pfs;
using Bytes = std::vector<uint8_t>;
using Words = std::map<std::string, long>;

constexpr double kGoal = 0.97;
constexpr uint64_t kDocumentBytes = 16 * 1024;

enum class Fill { Filler, Zeros, F6, MappedZeros };
constexpr Fill kFills[] = {Fill::Filler, Fill::Zeros, Fill::F6, Fill::MappedZeros};
const char *FillName(Fill f)
{
    switch (f) {
    case Fill::Filler:
        return "filler";
    case Fill::Zeros:
        return "zeros";
    case Fill::F6:
        return "f6";
    case Fill::MappedZeros:
        return "mapfile";
    }
    return "";
}

std::string Text(const host::Module &module,
                 const Bytes &bytes,
                 std::shared_ptr<const host::BadSectorMap> map,
                 convert::ConversionResult &result)
{
    host::MemoryStream stream(bytes);
    convert::Job job;
    job.type = render::FindOutputType("text");
    job.render.headerFooter = false;
    job.badSectors = std::move(map);
    std::ostringstream out;
    result = convert::Convert(module, stream, out, job);
    return out.str();
}

// The words of a text, but those of our own bracketed lines.
Words WordsOf(const std::string &text)
{
    Words words;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("[unreadable: ") || line.starts_with("[The rest of this")) {
            continue;
        }
        std::istringstream in(line);
        for (std::string w; in >> w;) {
            ++words[w];
        }
    }
    return words;
}

// The words whose letters lie, even in part, in the lost bytes: runs of
// printable bytes reaching into a range, taken from the document's bytes.
Words WordsTouching(const Bytes &bytes, const std::vector<std::pair<uint64_t, uint64_t>> &lost)
{
    Words words;
    for (const auto &[at, length] : lost) {
        uint64_t from = at, to = at + length;
        while (from > 0 && bytes[from - 1] > ' ' && bytes[from - 1] < 0x7F) {
            --from;
        }
        while (to < bytes.size() && bytes[to] > ' ' && bytes[to] < 0x7F) {
            ++to;
        }
        std::string run;
        for (uint64_t i = from; i <= to; ++i) {
            const uint8_t b = i < to ? bytes[i] : ' ';
            if (b > ' ' && b < 0x7F) {
                run += char(b);
            } else if (!run.empty()) {
                ++words[run];
                run.clear();
            }
        }
    }
    return words;
}

struct Tally {
    long expected = 0;
    long recovered = 0;
    long foreign = 0;
    long shownFill = 0;
    long notDamaged = 0;
};

} // namespace

int main(int argc, char **argv)
{
    uint32_t seed = 1987;
    int documents = 12;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--seed") {
            seed = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
        } else if (option == "--documents") {
            documents = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    host::Module module;
    if (host::Result r = module.LoadFile(PFS_MODULE_PATH); !r) {
        std::fprintf(stderr, "gap_honesty: %s\n", r.Message().c_str());
        return 2;
    }
    std::printf("gap_honesty: seed %u, %d documents of %llu bytes per format and fill, "
                "1 to 3 lost sectors each\n",
                seed, documents, static_cast<unsigned long long>(kDocumentBytes));
    std::printf("%-22s %-8s %9s %9s %8s %8s\n", "format", "fill", "expected", "recovered", "share",
                "foreign");
    std::mt19937 random(seed);
    bool ok = true;
    for (docgen::Format format : docgen::kAllFormats) {
        const host::Format hostFormat{docgen::FormatIdOf(format),
                                      host::FormatName(docgen::FormatIdOf(format))};
        for (Fill fill : kFills) {
            Tally t;
            for (int d = 0; d < documents; ++d) {
                const Bytes clean = docgen::LargeDocument(format, kDocumentBytes, random());
                host::MemoryStream probe(clean);
                const uint64_t body = (host::BodyStart(probe, hostFormat) + 511) / 512 * 512;
                const uint64_t last = clean.size() - 1024; // before the end byte
                convert::ConversionResult result;
                const std::string whole = Text(module, clean, nullptr, result);
                const Words cleanWords = WordsOf(whole);

                // One to three sectors, not neighbours, at random body places.
                std::set<uint64_t> sectors;
                const int count = 1 + int(random() % 3);
                while (int(sectors.size()) < count) {
                    const uint64_t s = body + (random() % ((last - body) / 512)) * 512;
                    if (!sectors.contains(s) && !sectors.contains(s + 512) &&
                        (s < 512 || !sectors.contains(s - 512))) {
                        sectors.insert(s);
                    }
                }
                Bytes damaged = clean;
                std::vector<std::pair<uint64_t, uint64_t>> lost;
                std::string mapText = "0 +\n";
                uint64_t mapped = 0;
                for (uint64_t s : sectors) {
                    for (uint64_t i = 0; i < 512; ++i) {
                        damaged[s + i] = fill == Fill::Filler
                                             ? uint8_t(host::kBadSectorFiller[i % 16])
                                         : fill == Fill::F6 ? 0xF6
                                                            : 0;
                    }
                    lost.emplace_back(s, 512);
                    if (mapped < s) {
                        mapText +=
                            std::to_string(mapped) + " " + std::to_string(s - mapped) + " +\n";
                    }
                    mapText += std::to_string(s) + " 512 -\n";
                    mapped = s + 512;
                }
                mapText +=
                    std::to_string(mapped) + " " + std::to_string(damaged.size() - mapped) + " +\n";
                std::shared_ptr<host::BadSectorMap> map;
                if (fill == Fill::MappedZeros) {
                    map = std::make_shared<host::BadSectorMap>();
                    std::istringstream in(mapText);
                    (void)host::ParseBadSectorMap(in, damaged.size(), *map);
                }
                const std::string text = Text(module, damaged, map, result);
                if (result.outcome != convert::Outcome::Damaged ||
                    result.gaps.size() != sectors.size()) {
                    ++t.notDamaged;
                }
                if (text.find("BAD SECTOR") != std::string::npos ||
                    text.find("\xC3\xB7") != std::string::npos) {
                    ++t.shownFill;
                }
                // Expected: the clean document's words less those that the
                // lost bytes touched.
                Words expected = cleanWords;
                for (const auto &[w, n] : WordsTouching(clean, lost)) {
                    if (auto it = expected.find(w); it != expected.end()) {
                        it->second = std::max(0L, it->second - n);
                    }
                }
                for (const auto &[w, n] : WordsOf(text)) {
                    if (auto it = expected.find(w); it != expected.end()) {
                        t.recovered += std::min(n, it->second);
                    }
                    // A word of the output that the document does not hold,
                    // unless it is a piece of one of its words cut by a gap.
                    if (!cleanWords.contains(w) && whole.find(w) == std::string::npos) {
                        t.foreign += n;
                        std::fprintf(stderr, "foreign word in %s/%s: %s\n",
                                     std::string(docgen::FormatSlug(format)).c_str(),
                                     FillName(fill), w.c_str());
                    }
                }
                for (const auto &[w, n] : expected) {
                    t.expected += n;
                }
            }
            const double share = t.expected == 0 ? 1.0 : double(t.recovered) / double(t.expected);
            std::printf("%-22s %-8s %9ld %9ld %7.2f%% %8ld%s%s\n",
                        std::string(docgen::FormatSlug(format)).c_str(), FillName(fill), t.expected,
                        t.recovered, share * 100, t.foreign, t.shownFill != 0 ? "  FILL SHOWN" : "",
                        t.notDamaged != 0 ? "  GAPS MISSED" : "");
            if (share < kGoal || t.foreign != 0 || t.shownFill != 0 || t.notDamaged != 0) {
                ok = false;
            }
        }
    }
    std::printf("%s\n", ok ? "every format meets the goal (97 %, no foreign word, no fill shown)"
                           : "FAILED: a format misses the goal");
    return ok ? 0 : 1;
}
