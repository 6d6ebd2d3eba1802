// The game in a real window, measured from outside, beside bench/window_limit.cpp (a bare SDL2
// program that opens the same 1920x1080 window and presents one frame: the limit). It starts
// its own Xvfb display and runs the release game there with the software renderer and SDL's
// dummy audio, and prints:
//   spawn -> first frame presented, spawn -> process gone (--exit-after-first-frame), peak RSS;
//   CPU of a core sitting at the title;
//   CPU while a story line types and CPU ms of a typing frame (median), then CPU on the shown
//   line waiting for a touch, both characters on stage (bench/window_line.play played in the
//   window, then the real loop);
//   CPU with nothing moving: chapter one's start curtain waiting for a touch (bench/window_still.play),
//   with the audio thread's share (it mixes and decodes the music the whole time); then the same
//   with the music turned down to nothing in the option dialog first (bench/window_still_music_off.play),
//   so the engine's own cost shows apart from the music's;
// each game figure also as a ratio to the limit's where the limit has one; for the title and the
// shown line also what their frames cost (drawn a second, CPU each, area redrawn). CPU is read from
// /proc/<pid>/stat over a fixed window. Without Xvfb (scripts/install-deps.sh --bench installs
// it) the bench says so and skips.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio_thread_cpu.h"

namespace {

double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void SleepUntil(double t)
{
    while (true) {
        double left = t - Now();
        if (left <= 0) return;
        timespec d{time_t(left), long((left - double(time_t(left))) * 1e9)};
        nanosleep(&d, nullptr);
    }
}

double Median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A child whose stdout we read line by line.
struct Child {
    pid_t pid = -1;
    int out = -1;
    double spawned = 0, gone = 0;
    std::string text;   // all stdout so far
    long maxRssKb = 0;
    int status = 0;
};

Child Spawn(const std::vector<std::string>& args)
{
    Child c;
    int fds[2];
    if (pipe(fds) != 0) return c;
    c.spawned = Now();
    c.pid = fork();
    if (c.pid == 0) {
        dup2(fds[1], 1);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    c.out = fds[0];
    return c;
}

// Reads stdout until a line starting with the prefix has come (its rest as a number), the
// child ends, or the time-out passes (-1).
double WaitForLine(Child& c, const std::string& prefix, double timeout)
{
    double until = Now() + timeout;
    while (true) {
        size_t at = c.text.find(prefix);
        if (at != std::string::npos && c.text.find('\n', at) != std::string::npos)
            return std::atof(c.text.c_str() + at + prefix.size());
        double left = until - Now();
        if (left <= 0 || c.out < 0) return -1;
        pollfd p{c.out, POLLIN, 0};
        if (poll(&p, 1, int(left * 1000) + 1) <= 0) continue;
        char buf[4096];
        ssize_t n = read(c.out, buf, sizeof buf);
        if (n <= 0) {
            close(c.out);
            c.out = -1;
            continue;
        }
        c.text.append(buf, size_t(n));
    }
}

void Finish(Child& c)
{
    if (c.out >= 0) {
        char buf[4096];
        ssize_t n;
        while ((n = read(c.out, buf, sizeof buf)) > 0) c.text.append(buf, size_t(n));
        close(c.out);
        c.out = -1;
    }
    rusage ru{};
    wait4(c.pid, &c.status, 0, &ru);
    c.gone = Now();
    c.maxRssKb = ru.ru_maxrss;
}

bool Succeeded(const Child& c) { return WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0; }

// CPU seconds the process (all its threads) has used so far: its CPU-time clock (nanoseconds),
// else /proc/<pid>/stat (ticks of 10 ms: too coarse for a second of a few per cent).
double CpuSeconds(pid_t pid)
{
    clockid_t clock;
    timespec t;
    if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &t) == 0)
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t paren = s.rfind(')');
    if (paren == std::string::npos) return -1;
    std::istringstream rest(s.substr(paren + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Fields after the name start at 3 (state); utime and stime are 14 and 15.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Percent of a core each process uses from `from` to `to` (absolute monotonic times).
std::vector<double> CpuPercents(const std::vector<pid_t>& pids, double from, double to)
{
    SleepUntil(from);
    std::vector<double> a;
    for (pid_t p : pids) a.push_back(CpuSeconds(p));
    double t0 = Now();
    SleepUntil(to);
    std::vector<double> out;
    for (size_t i = 0; i < pids.size(); ++i) {
        double b = CpuSeconds(pids[i]);
        out.push_back(a[i] < 0 || b < 0 ? -1 : 100.0 * (b - a[i]) / (Now() - t0));
    }
    return out;
}

double CpuPercent(pid_t pid, double from, double to) { return CpuPercents({pid}, from, to)[0]; }

struct Xvfb {
    pid_t pid = -1;
    std::string display;
};

// Starts Xvfb on a free display; empty display when it cannot start.
Xvfb StartXvfb()
{
    Xvfb x;
    int fds[2];
    if (pipe(fds) != 0) return x;
    x.pid = fork();
    if (x.pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    double until = Now() + 10;
    while (Now() < until) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, size_t(n));
        if (number.find('\n') != std::string::npos) break;
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
        if (x.pid > 0) {
            kill(x.pid, SIGTERM);
            waitpid(x.pid, nullptr, 0);
        }
        x.pid = -1;
        return x;
    }
    x.display = ":" + number;
    return x;
}

struct StartFigures {
    double firstFrame = -1, gone = -1;   // medians, seconds from spawn
    long rssKb = 0;
    bool ok = true;
};

StartFigures MeasureStart(const std::vector<std::string>& args, int runs)
{
    StartFigures f;
    std::vector<double> first, gone;
    for (int i = 0; i < runs; ++i) {
        Child c = Spawn(args);
        double t = WaitForLine(c, "first-frame ", 30);
        Finish(c);
        if (!Succeeded(c) || t < 0) {
            std::fprintf(stderr, "window: %s failed (status %d)\n", args[0].c_str(), c.status);
            f.ok = false;
            return f;
        }
        first.push_back(t - c.spawned);
        gone.push_back(c.gone - c.spawned);
        f.rssKb = std::max(f.rssKb, c.maxRssKb);
    }
    f.firstFrame = Median(first);
    f.gone = Median(gone);
    return f;
}

// The frames a --report-frames run printed from `from` to `to` (monotonic seconds): how many
// drew a second, their median CPU and mean area redrawn, and how many ran without drawing.
std::string FrameFigures(const std::string& text, double from, double to)
{
    std::vector<double> drawn, undrawn, pixels;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        double t = 0, ms = 0, px = 0;
        int n = std::sscanf(line.c_str(), "frame %lf %lf %lf", &t, &ms, &px);
        if (n >= 2 && t >= from && t < to) {
            drawn.push_back(ms);
            if (n == 3) pixels.push_back(px);
        } else if (std::sscanf(line.c_str(), "frame-undrawn %lf %lf", &t, &ms) == 2 && t >= from && t < to) {
            undrawn.push_back(ms);
        }
    }
    double area = 0;
    for (double p : pixels) area += p;
    char buf[240];
    int n = drawn.empty() ? std::snprintf(buf, sizeof buf, "no frame drawn")
                          : std::snprintf(buf, sizeof buf, "%.1f frames drawn a second at %.3f ms CPU (median)",
                                          double(drawn.size()) / (to - from), Median(drawn));
    if (!pixels.empty() && n > 0 && size_t(n) < sizeof buf)
        n += std::snprintf(buf + n, sizeof buf - size_t(n), ", %.0f px redrawn a frame (mean)",
                           area / double(pixels.size()));
    if (n > 0 && size_t(n) < sizeof buf)
        std::snprintf(buf + n, sizeof buf - size_t(n), "; %.1f frames a second drew nothing%s",
                      double(undrawn.size()) / (to - from),
                      undrawn.empty() ? "" : (" (" + std::to_string(Median(undrawn)).substr(0, 5) + " ms)").c_str());
    return buf;
}

std::string Ratio(double game, double limit)
{
    if (game < 0 || limit <= 0) return "";
    char buf[48];
    std::snprintf(buf, sizeof buf, " (%.1fx the limit)", game / limit);
    return buf;
}

} // namespace

int main(int argc, char** argv)
{
    std::string game = argc > 1 ? argv[1] : HOMESTAY_EXE;
    std::string limit = argc > 2 ? argv[2] : HOMESTAY_WINDOW_LIMIT;
    const int runs = 5;

    Xvfb x = StartXvfb();
    if (x.display.empty()) {
        std::printf("window: skipped: no X server could start (Xvfb missing? scripts/install-deps.sh --bench "
                    "installs xvfb)\n");
        return 0;
    }
    setenv("DISPLAY", x.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Keep the bench's store away from the player's.
    char home[] = "/tmp/homestay-window-bench-XXXXXX";
    const bool madeHome = mkdtemp(home) != nullptr;
    if (madeHome) {
        setenv("XDG_DATA_HOME", home, 1);
        setenv("XDG_CACHE_HOME", home, 1);
    }
    std::printf("window: Xvfb %s 1920x1080, software renderer, dummy audio; medians of %d runs\n",
                x.display.c_str(), runs);

    int failed = 0;
    // A first start, with no rasters kept from an earlier run, then one that sits at the title
    // long enough to keep them; the limit once for the X server's first client.
    {
        Child cold = Spawn({game, "--window", "--exit-after-first-frame"});
        double t = WaitForLine(cold, "first-frame ", 30);
        Finish(cold);
        Child keep = Spawn({game, "--window", "--run-seconds", "3"});
        Finish(keep);
        Child warm = Spawn({limit});
        Finish(warm);
        std::printf("window: first start (no rasters kept yet): spawn -> first frame %.3f s, -> process gone %.3f s\n",
                    t < 0 ? -1.0 : t - cold.spawned, cold.gone - cold.spawned);
    }
    StartFigures lim = MeasureStart({limit}, runs);
    StartFigures gs = MeasureStart({game, "--window", "--exit-after-first-frame"}, runs);
    if (!lim.ok || !gs.ok) failed = 1;
    std::printf("window: spawn -> first frame presented: game %.3f s%s, limit %.3f s (goal <= 0.1 s)\n",
                gs.firstFrame, Ratio(gs.firstFrame, lim.firstFrame).c_str(), lim.firstFrame);
    std::printf("window: spawn -> first frame -> process gone: game %.3f s%s, limit %.3f s (goal <= 0.15 s)\n",
                gs.gone, Ratio(gs.gone, lim.gone).c_str(), lim.gone);
    std::printf("window: peak RSS to the first frame: game %.1f MiB%s, limit %.1f MiB\n", double(gs.rssKb) / 1024,
                Ratio(double(gs.rssKb), double(lim.rssKb)).c_str(), double(lim.rssKb) / 1024);

    // Sitting: the title from 3 s after spawn (its pictures made) for 4 s; the limit the same.
    {
        Child c = Spawn({limit, "--run-seconds", "7.5"});
        double cpu = CpuPercent(c.pid, c.spawned + 3, c.spawned + 7);
        Finish(c);
        Child t = Spawn({game, "--window", "--run-seconds", "7.5", "--report-frames"});
        double title = CpuPercent(t.pid, t.spawned + 3, t.spawned + 7);
        Finish(t);
        if (!Succeeded(t)) failed = 1;
        std::printf("window: CPU sitting at the title: game %.2f %% of a core, limit waiting for events %.2f %% "
                    "(goal < 0.5 %%)\n", title, cpu);
        std::printf("window: the title's frames: %s\n", FrameFigures(t.text, t.spawned + 3, t.spawned + 7).c_str());
        std::printf("window: peak RSS sitting at the title: game %.1f MiB%s, limit %.1f MiB\n",
                    double(t.maxRssKb) / 1024, Ratio(double(t.maxRssKb), double(c.maxRssKb)).c_str(),
                    double(c.maxRssKb) / 1024);
    }

    // The game on a play file in the window, with its frames reported: the time it reached the
    // play's end, or -1 when it did not (said, the bench failed, the child finished).
    auto PlayTo = [&](Child& s, const char* file, const char* seconds, const char* missed) {
        s = Spawn({game, "--window", "--play", file, "--report-frames", "--run-seconds", seconds});
        const double done = WaitForLine(s, "play-done ", 120);
        if (done < 0) {
            Finish(s);
            std::printf("window: the %s (status %d)\n", missed, s.status);
            failed = 1;
        }
        return done;
    };

    // A story line: the play file brings chapter one to a long line with both characters on
    // stage and starts it typing; the real loop then types it (about 1.5 s at 60 frames a
    // second) and waits on it for a touch.
    {
        Child s;
        double done = PlayTo(s, HOMESTAY_WINDOW_PLAY, "7", "story run did not reach its line");
        if (done >= 0) {
            std::vector<double> typingCpu = CpuPercents({s.pid, x.pid}, done + 0.05, done + 1.05);
            double typing = typingCpu[0];
            double shown = CpuPercent(s.pid, done + 2.5, done + 6.5);
            Finish(s);
            std::vector<double> frames;
            std::istringstream lines(s.text);
            std::string line;
            while (std::getline(lines, line)) {
                double t = 0, ms = 0;
                if (std::sscanf(line.c_str(), "frame %lf %lf", &t, &ms) == 2 && t >= done + 0.05 && t < done + 1.05)
                    frames.push_back(ms);
            }
            std::printf("window: CPU while a line types (both characters on stage): game %.2f %% of a core "
                        "(goal < 2 %%); %.3f ms CPU a frame, median of %zu frames (goal <= 1 ms); the X server "
                        "meanwhile %.2f %%\n",
                        typing, Median(frames), frames.size(), typingCpu[1]);
            std::printf("window: CPU on a shown line waiting for a touch: game %.2f %% of a core (goal < 0.5 %%)\n",
                        shown);
            std::printf("window: the shown line's frames: %s\n", FrameFigures(s.text, done + 2.5, done + 6.5).c_str());
            std::printf("window: peak RSS of the story run: game %.1f MiB (goal <= 80 MiB)\n",
                        double(s.maxRssKb) / 1024);
        }
    }

    // Nothing moving: the start curtain of chapter one waits for a touch; no frame should draw
    // there, so what is left is the loop's wakes and the audio thread.
    auto Still = [&](const char* file, const char* what) {
        Child s;
        double done = PlayTo(s, file, "12", "still run did not reach the curtain");
        if (done < 0) return;
        const double from = done + 2, to = done + 10;
        SleepUntil(from);
        const std::string tasks = "/proc/" + std::to_string(s.pid) + "/task";
        double audio0 = AudioThreadSeconds(tasks);
        double t0 = Now();
        double cpu = CpuPercent(s.pid, from, to);
        double audio1 = AudioThreadSeconds(tasks);
        double audio = audio0 < 0 || audio1 < 0 ? -1 : 100.0 * (audio1 - audio0) / (Now() - t0);
        Finish(s);
        if (!Succeeded(s)) failed = 1;
        std::printf("window: CPU with nothing moving (chapter start waiting for a touch%s): game %.2f %% of a core, "
                    "of it the audio thread %.2f %% (goal < 0.1 %%)\n", what, cpu, audio);
        std::printf("window: the still screen's frames%s: %s\n", what, FrameFigures(s.text, from, to).c_str());
    };
    Still(HOMESTAY_WINDOW_STILL, "");
    // A play file runs on a store of its own, never the player's: the music goes down the way a
    // player turns it down, with the keys in the option dialog.
    Still(HOMESTAY_WINDOW_STILL_MUSIC_OFF, ", music off in the options");

    kill(x.pid, SIGTERM);
    waitpid(x.pid, nullptr, 0);
    // The store and rasters of these runs are of no use to the next bench: each starts cold.
    if (madeHome) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    return failed;
}
