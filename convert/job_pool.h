// Runs a batch's files on N threads. Each job converts one file at a time
// with its own filter instance; the filter keeps no global state, so jobs
// share nothing but the loaded module.
#ifndef PFS_CONVERT_JOB_POOL_H
#define PFS_CONVERT_JOB_POOL_H

#include <cstddef>
#include <functional>

namespace pfs::convert {

// Calls work(index) for every index below count, on min(jobs, count)
// threads, each taking the next index not yet taken. Once stop() is true no
// new index is taken; the calls under way finish. Returns when all threads
// are done.
unsigned RunJobs(size_t count,
                 unsigned jobs,
                 const std::function<void(size_t)> &work,
                 const std::function<bool()> &stop);
// The same, telling each call which of the threads makes it (0 to
// min(jobs, count) - 1), for work that keeps something per job.
// Both return the number of threads that ran the work: fewer than asked
// when the system would not start more (memory, a process limit), and at
// least one, the caller's own thread when no other could be started.
unsigned RunJobs(size_t count,
                 unsigned jobs,
                 const std::function<void(size_t index, unsigned worker)> &work,
                 const std::function<bool()> &stop);

// The most jobs a batch runs: each has a slot for its temporary file with
// the interruption handler (convert/interruption.cpp).
inline constexpr unsigned kMaxJobs = 256;

// The default number of jobs: the CPUs the process may use (its affinity
// mask and cgroup quota, usable_cpus.h), at least 1, at most kMaxJobs.
unsigned DefaultJobs();

} // namespace pfs::convert

#endif
