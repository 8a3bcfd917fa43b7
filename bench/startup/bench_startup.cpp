// Start-up benchmark: whole-process time from spawning to the first painted frame (the splash of varnell_desk, the
// one window of the reference program), median of several runs each, and the peak resident memory of both.
//
// Both programs write the wall-clock time of their first paint to the file named by VARNELL_BENCH_FIRST_PAINT and
// exit; the time is counted from just before the spawn. Runs offscreen, on a fresh data folder per run, with no
// session bus (so the credential store answers "unreachable" and the token comes from the file fallback).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct Run {
    double ms = 0;
    long peakKb = 0;
    bool ok = false;
};

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Run runOnce(const std::string &program, const std::filesystem::path &work, int index)
{
    const std::filesystem::path marker = work / ("paint-" + std::to_string(index));
    const std::filesystem::path home = work / ("home-" + std::to_string(index));
    std::filesystem::create_directories(home);
    std::filesystem::remove(marker);

    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("VARNELL_BENCH_FIRST_PAINT=", 0) == 0 || entry.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
            entry.rfind("XDG_DATA_HOME=", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
            entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("VARNELL_BENCH_FIRST_PAINT=" + marker.string());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("XDG_DATA_HOME=" + (home / "data").string());
    env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    // No server is needed to paint the splash; keep the version check on this machine.
    env.push_back("VARNELL_API_BASE=http://127.0.0.1:9/varnell/_api/");
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (work / "no-bus").string());
    std::vector<char *> envp;
    for (std::string &entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::string programCopy = program;
    char *argv[] = {programCopy.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    Run run;
    const long long started = nowNs();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.peakKb = usage.ru_maxrss;
    std::ifstream in(marker);
    long long painted = 0;
    if (in >> painted && painted > started) {
        run.ms = double(painted - started) / 1e6;
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return run;
}

template <typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("varnell-bench-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);

    struct Program {
        const char *name;
        std::string path;
        std::vector<double> ms;
        std::vector<long> peakKb;
    };
    Program programs[] = {{"reference (QApplication + one window)", VARNELL_REFERENCE_PATH, {}, {}},
                          {"varnell_desk (first splash frame)", VARNELL_DESK_PATH, {}, {}}};

    // One warm-up each (page cache, font cache), then the runs interleaved so both see the same machine.
    for (Program &program : programs)
        runOnce(program.path, work, -1);
    int index = 0;
    for (int i = 0; i < runs; ++i) {
        for (Program &program : programs) {
            const Run run = runOnce(program.path, work, index++);
            if (!run.ok) {
                std::fprintf(stderr, "bench_startup: %s did not paint (run %d)\n", program.name, i);
                std::filesystem::remove_all(work);
                return 1;
            }
            program.ms.push_back(run.ms);
            program.peakKb.push_back(run.peakKb);
        }
    }
    std::filesystem::remove_all(work);

    std::printf("start-up to first painted frame, offscreen, median of %d runs\n", runs);
    for (const Program &program : programs) {
        std::printf("  %-40s %8.1f ms   peak RSS %7.1f MiB (median; max %.1f MiB)\n", program.name, median(program.ms),
                    double(median(program.peakKb)) / 1024.0,
                    double(*std::max_element(program.peakKb.begin(), program.peakKb.end())) / 1024.0);
    }
    const double ratio = median(programs[1].ms) / median(programs[0].ms);
    std::printf("  ratio varnell_desk / reference: %.2f (goal <= 1.5)\n", ratio);
    std::printf("  peak memory ratio: %.2f\n", double(median(programs[1].peakKb)) / double(median(programs[0].peakKb)));
    return 0;
}
