#include "convert/usable_cpus.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sched.h>
#include <string>
#include <string_view>
#include <thread>

namespace pfs::convert {

namespace {

// "quota period" of one cpu.max file, as CPUs rounded up; none for "max",
// a missing file or a line that does not parse.
std::optional<unsigned> QuotaOf(const std::filesystem::path &cpuMax)
{
    std::ifstream in(cpuMax);
    std::string quota;
    std::string period;
    if (!(in >> quota >> period) || quota == "max") {
        return std::nullopt;
    }
    const auto number = [](const std::string &s) -> std::optional<unsigned long long> {
        unsigned long long v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || end != s.data() + s.size()) {
            return std::nullopt;
        }
        return v;
    };
    const auto q = number(quota);
    const auto p = number(period);
    if (!q || !p || *p == 0) {
        return std::nullopt;
    }
    const unsigned long long cpus = std::max(1ULL, (*q + *p - 1) / *p);
    return unsigned(std::min<unsigned long long>(cpus, 1U << 20));
}

// The cgroup v2 path of the process ("0::/user.slice/..."), without its
// leading slash; none without a v2 entry.
std::optional<std::filesystem::path> SelfCgroup(const std::filesystem::path &selfCgroup)
{
    std::ifstream in(selfCgroup);
    std::string line;
    while (std::getline(in, line)) {
        constexpr std::string_view kUnified = "0::";
        if (line.starts_with(kUnified)) {
            std::string_view path = std::string_view(line).substr(kUnified.size());
            while (path.starts_with('/')) {
                path.remove_prefix(1);
            }
            return std::filesystem::path(path).lexically_normal();
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<unsigned> CgroupCpuLimit(const CgroupFiles &files)
{
    const std::optional<std::filesystem::path> self = SelfCgroup(files.selfCgroup);
    if (!self) {
        return std::nullopt;
    }
    // A parent's quota caps its children, so every level up to the root
    // counts; the root itself has no cpu.max.
    std::optional<unsigned> limit;
    std::filesystem::path level = *self;
    while (!level.empty() && level != "." && !level.string().starts_with("..")) {
        if (const auto q = QuotaOf(files.root / level / "cpu.max")) {
            limit = limit ? std::min(*limit, *q) : *q;
        }
        level = level.parent_path();
    }
    if (const auto q = QuotaOf(files.root / "cpu.max")) {
        limit = limit ? std::min(*limit, *q) : *q;
    }
    return limit;
}

unsigned AffinityCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) {
            return unsigned(n);
        }
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

unsigned UsableCpus(const CgroupFiles &files)
{
    unsigned n = AffinityCpus();
    if (const auto limit = CgroupCpuLimit(files)) {
        n = std::min(n, *limit);
    }
    return std::max(1U, n);
}

} // namespace pfs::convert
