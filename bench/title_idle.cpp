// CPU of the title screen while it waits for a touch: the prompt blinks every frame, so each
// frame redraws only the prompt's area. Prints the frame cost, the area redrawn and the share
// of a core at 60 frames a second (target below 2 %).
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/game_scene.h"
#include "bench/cpu_clock.h"
#include "engine/core/log.h"
#include "engine/app/app.h"
#include "engine/render/renderer.h"
#include "engine/testing/harness.h"

int main()
{
    engine::Log::SetEcho(false);
    engine::testing::HarnessOptions o;
    o.drawEveryFrame = true;
    engine::testing::Harness game(o);
    if (!game.Ok()) return 1;
    game.Boot(BuildGameScene);
    game.RunSeconds(2.0);   // pictures rasterised, the first full frame drawn

    engine::Renderer& renderer = game.GetApp().GetRenderer();
    const uint64_t pixelsBefore = renderer.Stats().pixelsRedrawn;
    const int frames = 600;   // 10 s: several blink periods and two bubble changes
    std::vector<double> ms, unchanged;   // unchanged: frames that redrew nothing
    double maxArea = 0;
    for (int i = 0; i < frames; ++i) {
        double t0 = CpuNow();
        game.RunFrames(1);
        ms.push_back((CpuNow() - t0) * 1000.0);
        engine::Rect d = renderer.LastDirty();
        if (d.Empty()) unchanged.push_back(ms.back());
        maxArea = std::max(maxArea, double(d.w) * double(d.h));
    }
    const double pixels = double(renderer.Stats().pixelsRedrawn - pixelsBefore) / frames;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (double m : ms) total += m;
    const double mean = total / frames;
    std::printf("title idle: %d frames, median %.3f ms, p90 %.3f ms, mean %.3f ms CPU a frame\n", frames,
                sorted[frames / 2], sorted[size_t(frames * 0.9)], mean);
    std::sort(unchanged.begin(), unchanged.end());
    if (!unchanged.empty())
        std::printf("title idle: %zu frames redrew nothing, median %.3f ms CPU\n", unchanged.size(),
                    unchanged[unchanged.size() / 2]);
    std::printf("title idle: redrawn %.0f px a frame on average (%.2f %% of the screen), largest box %.0f px\n",
                pixels, 100.0 * pixels / (1920.0 * 1080.0), maxArea);
    std::printf("title idle: %.2f %% of a core at 60 frames a second (target < 2 %%)\n", mean * 60.0 / 10.0);
    return 0;
}
