// The soak: one game plays every chapter and every quiz replay in turn, drawing every frame,
// over and over for the minutes asked (HOMESTAY_SOAK_MINUTES, default 30). Prints the resident
// memory and the open file count at the start, after the first loop and at the end; a game
// that keeps no more than it shows stays flat after the first loop (goal: at most 5 % growth).
#include <dirent.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/game_scene.h"
#include "bench/playthrough.h"
#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/texture_cache.h"
#include "engine/testing/harness.h"

namespace {

double WallNow()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double RssMb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int OpenFiles()
{
    DIR* d = opendir("/proc/self/fd");
    if (!d) return -1;
    int n = 0;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') ++n;
    closedir(d);
    return n - 1;   // the directory being read
}

// What the heap hands out (its own mappings for big blocks too), apart from what it keeps back:
// growth in RSS with this flat is the allocator's, not something the game holds.
double HeapMb()
{
#if defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#else
    return 0;
#endif
}

struct Figures {
    double rss;
    int files;
};

Figures Print(const char* when, int loops, long frames, double since)
{
    Figures f{RssMb(), OpenFiles()};
    const engine::TextureCacheStats pictures = engine::TextureCache::Instance().Stats();
    std::printf("soak %-12s loops %3d  frames %8ld  wall %6.0f s  RSS %6.1f MB  heap in use %6.1f MB  "
                "pictures %3zu (%5.1f MB)  glyph pages %2zu  open files %3d\n",
                when, loops, frames, since, f.rss, HeapMb(), pictures.textures, double(pictures.bytes) / (1024.0 * 1024.0),
                engine::Fonts::Atlas().PageCount(), f.files);
    std::fflush(stdout);
    return f;
}

// SIGTERM or Ctrl-C ends the soak after the playthrough under way, with its figures. Set before
// SDL starts, which then leaves the handlers alone (its own turns them into a quit event that a
// harness never reads, so the soak went on).
volatile std::sig_atomic_t stopAsked = 0;
void AskStop(int) { stopAsked = 1; }

} // namespace

int main()
{
    std::signal(SIGTERM, AskStop);
    std::signal(SIGINT, AskStop);
    engine::Log::SetEcho(false);
    const char* env = std::getenv("HOMESTAY_SOAK_MINUTES");
    const double minutes = env && std::atof(env) > 0 ? std::atof(env) : 30.0;

    engine::testing::Harness game{engine::testing::HarnessOptions{.seed = 7, .drawEveryFrame = true}};
    if (!game.Ok()) return 1;
    game.Boot(BuildGameScene);
    bench::Run r{.game = game, .everyKanaRow = true};
    r.Step(120);
    const double start = WallNow();
    Print("start", 0, r.frames, 0);

    bool (*const plays[])(bench::Run&) = {bench::PlayChapterOne,   bench::PlayChapterTwo,   bench::PlayChapterThree,
                                          bench::PlayChapterFour,  bench::ReplayChapterOne, bench::ReplayChapterTwo,
                                          bench::ReplayChapterThree, bench::ReplayChapterFour};
    Figures first{};
    int loops = 0, stalls = 0;
    do {
        for (auto play : plays) {
            if (stopAsked) break;
            if (!play(r)) ++stalls;
        }
        if (stopAsked) break;
        ++loops;
        if (loops == 1) first = Print("after loop 1", loops, r.frames, WallNow() - start);
        else Print("", loops, r.frames, WallNow() - start);
    } while (WallNow() - start < minutes * 60 && !stopAsked);
    const Figures end = Print("end", loops, r.frames, WallNow() - start);
    if (loops == 0)
        std::printf("soak growth after the first loop: none (stopped before a loop ended); %d playthrough(s) stalled\n",
                    stalls);
    else
        std::printf("soak growth after the first loop: RSS %+.1f %%, open files %+d; %d playthrough(s) stalled\n",
                    first.rss > 0 ? (end.rss - first.rss) * 100.0 / first.rss : 0.0, end.files - first.files, stalls);
    return stalls == 0 ? 0 : 1;
}
