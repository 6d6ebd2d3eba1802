// Whole-process figures of the game binary, measured from outside:
//   cold start to the first presented frame (several runs: min and median),
//   peak RSS, and CPU used in the seconds after the first frame.
// Runs with SDL's dummy video driver (the window code path, software renderer, no display).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Run {
    double wall = 0, cpu = 0;
    double firstFrame = -1;   // seconds from spawn to the first present, as the game reports it
    long maxRssKb = 0;
    int status = 0;
};

double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

Run Spawn(const std::vector<std::string>& args)
{
    Run r;
    int out[2];
    if (pipe(out) != 0) return r;
    double start = Now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    close(out[0]);
    rusage ru{};
    wait4(pid, &r.status, 0, &ru);
    size_t at = text.find("first-frame ");
    if (at != std::string::npos) r.firstFrame = std::atof(text.c_str() + at + 12) - start;
    r.wall = Now() - start;
    r.cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    r.maxRssKb = ru.ru_maxrss;
    return r;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    std::string exe = argc > 1 ? argv[1] : HOMESTAY_EXE;
    int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    // Keep the benchmark's store away from the player's.
    char home[] = "/tmp/homestay-bench-XXXXXX";
    if (mkdtemp(home)) setenv("XDG_DATA_HOME", home, 1);

    std::vector<double> walls, cpus, firsts;
    long rss = 0;
    Spawn({exe, "--window", "--exit-after-first-frame"});   // warm the page cache once
    for (int i = 0; i < runs; ++i) {
        Run r = Spawn({exe, "--window", "--exit-after-first-frame"});
        if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0) {
            std::fprintf(stderr, "startup: run %d failed (status %d)\n", i, r.status);
            return 1;
        }
        walls.push_back(r.wall);
        firsts.push_back(r.firstFrame);
        cpus.push_back(r.cpu);
        rss = std::max(rss, r.maxRssKb);
    }
    std::printf("startup: spawn to first presented frame, %d runs: min %.3f s, median %.3f s (target <= 0.1 s)\n",
                runs, *std::min_element(firsts.begin(), firsts.end()), Median(firsts));
    std::printf("startup: whole process with --exit-after-first-frame (teardown included): min %.3f s, median %.3f s\n",
                *std::min_element(walls.begin(), walls.end()), Median(walls));
    std::printf("startup: peak RSS %.1f MB (target <= 100 MB)\n", double(rss) / 1024.0);

    const double idleSeconds = 5.0;
    double startCpu = Median(cpus), startWall = Median(walls);
    Run idle = Spawn({exe, "--window", "--run-seconds", std::to_string(startWall + idleSeconds)});
    double idleCpu = std::max(0.0, idle.cpu - startCpu);
    // Not idle: the title moves, and what the first frame put off (pictures of later screens,
    // pads) loads in these seconds. The title's own figure is bench_window's, in a real window.
    std::printf("startup: CPU over the %.0f s after the first frame (the title's motion and the loading put off "
                "behind the first frame): "
                "%.3f s = %.2f %% of a core\n",
                idleSeconds, idleCpu, 100.0 * idleCpu / idleSeconds);
    std::printf("startup: peak RSS while idle %.1f MB\n", double(idle.maxRssKb) / 1024.0);
    return 0;
}
