"""The CPUs this process may use, as pfsconv counts them for its default
number of jobs: the affinity mask (taskset, a container's cpuset), no more
than the cgroup v2 cpu.max quota of its cgroup or any cgroup above it."""
import math
import os


def _quota(path):
    try:
        with open(path) as f:
            quota, period = f.read().split()[:2]
        if quota == "max" or int(period) == 0:
            return None
        return max(1, math.ceil(int(quota) / int(period)))
    except (OSError, ValueError):
        return None


def cgroup_cpu_limit(root="/sys/fs/cgroup", self_cgroup="/proc/self/cgroup"):
    try:
        with open(self_cgroup) as f:
            lines = [l.rstrip("\n") for l in f if l.startswith("0::")]
    except OSError:
        return None
    if not lines:
        return None
    level = os.path.normpath(lines[0][3:].lstrip("/"))
    limits = []
    while level not in ("", ".") and not level.startswith(".."):
        limits.append(_quota(os.path.join(root, level, "cpu.max")))
        level = os.path.dirname(level)
    limits.append(_quota(os.path.join(root, "cpu.max")))
    limits = [l for l in limits if l is not None]
    return min(limits) if limits else None


def usable_cpus():
    try:
        n = len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        n = os.cpu_count() or 1
    limit = cgroup_cpu_limit()
    return max(1, min(n, limit) if limit else n)
