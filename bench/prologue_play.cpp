// Whole chapters played headless, as fast as the machine goes, from the title back to the
// title. The prologue: chapter one's three scripts, both lessons (a few taps, the row
// navigation), the quiz and its celebration. Chapter two: both stories, all fourteen crossword
// clues, the normal quiz and both celebrations. Chapter three: script 006 with its explanation
// panel, the five-question sentence quiz through the drop-downs, the fireworks, script 007.
// Chapter four: both episodes, every page of the verb table with an explanation, the final
// quiz answered and finished.
// Prints simulated frames per second, the multiple of real time (60 frames a
// simulated second) and the peak RSS. Once with drawing only where a player would see a
// change skipped (the harness default), once drawing every frame. Each playthrough runs in a
// process of its own, so its peak RSS is that one run's, not the larger of the two.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <string>

#include "app/game_scene.h"
#include "bench/playthrough.h"
#include "engine/core/log.h"
#include "engine/testing/harness.h"

namespace {

double WallNow()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Boots a game and plays one chapter; returns the frames run.
long Play(bool (*play)(bench::Run&), bool drawEveryFrame, uint64_t seed)
{
    engine::testing::HarnessOptions o;
    o.drawEveryFrame = drawEveryFrame;
    o.seed = seed;
    engine::testing::Harness game(o);
    if (!game.Ok()) return 0;
    game.Boot(BuildGameScene);
    bench::Run r{game};
    play(r);
    return r.frames;
}

long PlayPrologue(bool draw) { return Play(bench::PlayChapterOne, draw, 7); }
long PlayChapterTwo(bool draw) { return Play(bench::PlayChapterTwo, draw, 7); }
long PlayChapterThree(bool draw) { return Play(bench::PlayChapterThree, draw, 7); }
long PlayChapterFour(bool draw) { return Play(bench::PlayChapterFour, draw, 1); }

// Plays once in a child process (nothing of SDL is started in this one before) and prints
// the run's speed and the child's peak RSS.
void Report(const char* name, long (*play)(bool), bool draw)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("bench: fork");
        return;
    }
    if (child == 0) {
        const double start = WallNow();
        const long frames = play(draw);
        const double wall = WallNow() - start;
        const double fps = wall > 0 ? double(frames) / wall : 0;
        std::printf("%-34s %6ld frames (%.0f s of play) in %.2f s: %.0f frames/s, %.0fx real time\n", name, frames,
                    double(frames) / 60.0, wall, fps, fps / 60.0);
        std::fflush(stdout);
        _exit(frames > 0 ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench: %s did not finish\n", name);
        return;
    }
    std::printf("%-34s peak RSS %.1f MB\n", "", double(usage.ru_maxrss) / 1024.0);
}

} // namespace

int main()
{
    engine::Log::SetEcho(false);
    Report("prologue playthrough, headless", PlayPrologue, false);
    Report("prologue playthrough, drawing", PlayPrologue, true);
    Report("chapter two playthrough, headless", PlayChapterTwo, false);
    Report("chapter two playthrough, drawing", PlayChapterTwo, true);
    Report("chapter three playthrough, headless", PlayChapterThree, false);
    Report("chapter three playthrough, drawing", PlayChapterThree, true);
    Report("chapter four playthrough, headless", PlayChapterFour, false);
    Report("chapter four playthrough, drawing", PlayChapterFour, true);
    return 0;
}
