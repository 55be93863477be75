// How many CPUs this process may use: the CPUs of its affinity mask
// (taskset, a container's cpuset), and no more than its cgroup's CPU quota
// (cgroup v2 cpu.max) lets it keep busy.
#ifndef PFS_CONVERT_USABLE_CPUS_H
#define PFS_CONVERT_USABLE_CPUS_H

#include <filesystem>
#include <optional>

namespace pfs::convert {

// Where the cgroup v2 files are read: the hierarchy's mount point and the
// file naming the process's cgroup in it.
struct CgroupFiles {
    std::filesystem::path root = "/sys/fs/cgroup";
    std::filesystem::path selfCgroup = "/proc/self/cgroup";
};

// The CPUs the quota allows, rounded up: the smallest quota / period of
// cpu.max on the way from the process's cgroup up to the root. None where
// no level sets one ("max"), or where there is no cgroup v2 hierarchy.
std::optional<unsigned> CgroupCpuLimit(const CgroupFiles &files = {});

// The CPUs of the affinity mask; hardware_concurrency() where the mask
// cannot be read. At least 1.
unsigned AffinityCpus();

// min(AffinityCpus(), CgroupCpuLimit(files)), at least 1.
unsigned UsableCpus(const CgroupFiles &files = {});

} // namespace pfs::convert

#endif
