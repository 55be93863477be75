/*
 * Spreads the indexes below count over threads that share one atomic counter, so a thread that
 * finishes early simply takes the next index. Both callbacks may run on several threads at once
 * and must not throw there, since an exception leaving a thread ends the program.
 */
#include "convert/job_pool.h"

#include "convert/usable_cpus.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace pfs::convert {

unsigned DefaultJobs()
{
    return std::clamp(UsableCpus(), 1u, kMaxJobs);
}

unsigned RunJobs(size_t count,
                 unsigned jobs,
                 const std::function<void(size_t, unsigned)> &work,
                 const std::function<bool()> &stop)
{
    std::atomic<size_t> next{0};
    const auto loop = [&](unsigned worker) {
        while (!stop()) {
            const size_t index = next.fetch_add(1);
            if (index >= count) {
                return;
            }
            work(index, worker);
        }
    };
    // Zero jobs count as one, and 8 jobs for 3 files start 3 threads.
    const size_t threads = std::min<size_t>(std::max(1u, jobs), count);
    if (threads <= 1) {
        loop(0);
        return 1;
    }
    std::vector<std::jthread> pool;
    try {
        pool.reserve(threads);
        for (size_t i = 0; i < threads; ++i) {
            pool.emplace_back(loop, unsigned(i));
        }
    } catch (const std::system_error &) {
        // The threads that started take all the work between them.
    } catch (const std::bad_alloc &) {
    }
    if (pool.empty()) {
        loop(0);
        return 1;
    }
    // The count is read before the pool is destroyed; its destructor then joins the threads, which
    // still use the counter and loop declared above it.
    return unsigned(pool.size());
}

unsigned RunJobs(size_t count,
                 unsigned jobs,
                 const std::function<void(size_t)> &work,
                 const std::function<bool()> &stop)
{
    return RunJobs(
        count, jobs, [&](size_t index, unsigned) { work(index); }, stop);
}

} // namespace pfs::convert
