/*
 * Runs a program in a child process whose standard streams are files in a scratch folder made for
 * that call. The input is written before the fork; the child sets up its streams, environment and
 * working folder and then executes the program; the parent waits, reads both output files back and
 * removes the folder. With files in place of pipes, large output cannot block the child while the
 * parent waits.
 */
#include "run_pfsconv.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace pfs::test {

namespace {

std::string Slurp(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

RunResult RunPfsconv(const std::vector<std::string> &args, const RunOptions &options)
{
    // The process id keeps test programs running side by side apart, and the counter keeps the
    // calls within one of them apart.
    static int serial = 0;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("pfsconv_run_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(dir);
    std::filesystem::path in = dir / "stdin", out = dir / "stdout", err = dir / "stderr";
    {
        std::ofstream f(in, std::ios::binary);
        f.write(reinterpret_cast<const char *>(options.input.data()),
                std::streamsize(options.input.size()));
    }

    pid_t pid = ::fork();
    if (pid == 0) {
        int i = ::open(options.hasInput ? in.c_str() : "/dev/null", O_RDONLY);
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(i, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        if (options.module.empty()) {
            ::unsetenv("PFSFILTER_MODULE");
        } else {
            ::setenv("PFSFILTER_MODULE", options.module.c_str(), 1);
        }
        // Applied after PFSFILTER_MODULE is set or cleared, so an entry of that name here wins.
        for (const std::string &setting : options.env) {
            const size_t eq = setting.find('=');
            ::setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
        }
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) {
            ::_exit(126);
        }
        std::vector<char *> argv;
        std::string exe = options.program.empty() ? PFSCONV_PATH : options.program.string();
        argv.push_back(exe.data());
        // execv wants writable strings, so the arguments are copied; argv points into the copies,
        // which must not change afterwards.
        std::vector<std::string> copies = args;
        for (std::string &a : copies) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    RunResult run;
    // A child killed by signal 11 gives 128 + 11 = 139.
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.out = Slurp(out);
    run.err = Slurp(err);
    std::filesystem::remove_all(dir);
    return run;
}

} // namespace pfs::test
