// The CPUs a batch uses by default: the affinity mask, capped by the cgroup
// v2 quota of the process's cgroup and of every cgroup above it.
#include "convert/usable_cpus.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sched.h>
#include <string>
#include <unistd.h>

namespace pfs::convert {
namespace {

namespace fs = std::filesystem;

struct CgroupCase {
    const char *name;
    std::string selfCgroup;                    // the content of /proc/self/cgroup
    std::map<std::string, std::string> cpuMax; // cgroup folder -> cpu.max
    // Empty when no quota applies, which is not the same as a limit of zero.
    std::optional<unsigned> limit;
};

TEST(UsableCpus, CgroupQuota)
{
    // A cpu.max line holds quota and period, and the limit is their quotient rounded up: 150000 /
    // 100000 is 1.5 and gives 2, 1000 / 100000 gives 1. Along the path the smallest limit counts,
    // so 8 for a and 4 for a/b give 4. A line that yields no usable quotient, such as a zero
    // period, sets no limit.
    const std::vector<CgroupCase> cases = {
        {"no quota anywhere", "0::/user.slice/job\n", {{"user.slice/job", "max 100000\n"}}, {}},
        {"whole CPUs", "0::/job\n", {{"job", "200000 100000\n"}}, 2u},
        {"a part of a CPU rounds up", "0::/job\n", {{"job", "150000 100000\n"}}, 2u},
        {"less than one CPU is one", "0::/job\n", {{"job", "1000 100000\n"}}, 1u},
        {"a parent's quota caps the child",
         "0::/a/b\n",
         {{"a", "300000 100000\n"}, {"a/b", "max 100000\n"}},
         3u},
        {"the tighter of two levels",
         "0::/a/b\n",
         {{"a", "800000 100000\n"}, {"a/b", "400000 100000\n"}},
         4u},
        {"a container's own root", "0::/\n", {{"", "500000 100000\n"}}, 5u},
        {"v1 lines are passed over",
         "12:cpu,cpuacct:/docker/x\n0::/job\n",
         {{"job", "600000 100000\n"}},
         6u},
        {"only cgroup v1", "12:cpu,cpuacct:/docker/x\n", {{"docker/x", "100000 100000\n"}}, {}},
        {"a period of zero", "0::/job\n", {{"job", "100000 0\n"}}, {}},
        {"garbage", "0::/job\n", {{"job", "lots\n"}}, {}},
        {"a path out of the hierarchy", "0::/../../x\n", {{"", "max 100000\n"}}, {}},
    };
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path base = fs::temp_directory_path() / ("pfs-cgroup-" + std::to_string(getpid()));
    for (const CgroupCase &c : cases) {
        // Starts each case from nothing, since a cpu.max left by the case before could cap this
        // one.
        fs::remove_all(base);
        fs::create_directories(base / "root");
        CgroupFiles files{base / "root", base / "cgroup"};
        std::ofstream(files.selfCgroup) << c.selfCgroup;
        for (const auto &[folder, content] : c.cpuMax) {
            // An empty folder name stands for the root itself, as in the case of a container's own
            // root.
            fs::create_directories(files.root / folder);
            std::ofstream(files.root / folder / "cpu.max") << content;
        }
        EXPECT_EQ(CgroupCpuLimit(files), c.limit) << c.name;
        if (c.limit) {
            // The expected value is computed because the affinity mask depends on the machine: a
            // quota of 6 on a machine with 4 usable CPUs gives 4.
            EXPECT_EQ(UsableCpus(files), std::min(AffinityCpus(), *c.limit)) << c.name;
        }
    }
    fs::remove_all(base);
    EXPECT_EQ(CgroupCpuLimit({base / "none", base / "none"}), std::nullopt);
}

TEST(UsableCpus, FollowsTheAffinityMask)
{
    // The mask of the calling thread is the one read; a process under
    // taskset has it on every thread.
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    int first = 0;
    // CPU 0 may be outside the permitted set, and a mask without any permitted CPU is refused by
    // the kernel. So the lowest CPU of the present mask is taken.
    while (!CPU_ISSET(first, &before)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned underMask = AffinityCpus();
    const unsigned usable = UsableCpus();
    // The old mask is put back before the results are compared, so a wrong count does not leave
    // later tests on one CPU.
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(underMask, 1u);
    EXPECT_EQ(usable, 1u);
    EXPECT_EQ(AffinityCpus(), unsigned(CPU_COUNT(&before)));
}

} // namespace
} // namespace pfs::convert
