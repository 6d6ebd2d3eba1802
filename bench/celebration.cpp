// CPU of the frames of a full score's celebration and of a character fading in, through the
// software renderer (the whole frame: scene, particles, draw list, dirty area, drawing): the
// fifteen launches at their half-second beat and places over a night sky, and Hiyori's 0.35 s
// entrance, when her rig is drawn as one picture and that picture faded.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/cpu_clock.h"
#include "effects/effects_scene.h"
#include "effects/firework_style.h"
#include "engine/anim/rig_renderer.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/graphic.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"

using namespace engine;

namespace {

void Print(const char* what, std::vector<double> frames)
{
    std::sort(frames.begin(), frames.end());
    auto pct = [&](double p) { return frames[size_t(p * double(frames.size() - 1))]; };
    std::printf("celebration: %s (%zu frames): median %.2f ms, p90 %.2f ms, max %.2f ms CPU\n", what, frames.size(),
                pct(0.5), pct(0.9), frames.back());
}

} // namespace

int main()
{
    testing::HarnessOptions o;
    o.drawEveryFrame = true;
    testing::Harness game(o);
    if (!game.Ok()) return 1;
    RigRenderer* hiyori = nullptr;
    AlphaGroup* fade = nullptr;
    game.Boot([&](Scene& scene) {
        BuildEffectsScene(scene);
        SceneObject* sky = scene.CreateObject("Sky");
        sky->Transform().Stretch();
        sky->AddComponent<Image>()->color = Color::Hex(0x2E3A66);
        SceneObject* who = scene.CreateObject("Hiyori");
        who->Transform().Place({0, 0}, {1080, 1040}, {10, 10});
        hiyori = who->AddComponent<RigRenderer>();
        hiyori->rig = "hiyori";
        fade = who->AddComponent<AlphaGroup>();
    });
    Random::Seed(7);
    game.RunFrames(30);   // pictures made, out of the timing

    std::vector<double> entrance;
    for (int f = 0; f <= 21; ++f) {
        fade->alpha = float(f) / 21.0f;
        const double t0 = CpuNow();
        game.RunFrames(1);
        entrance.push_back((CpuNow() - t0) * 1000.0);
    }
    Print("Hiyori fading in over 0.35 s", entrance);
    hiyori->Object().SetActive(false);

    std::vector<double> sky;
    Scene& scene = game.GetScene();
    for (int i = 0; i < 15; ++i) {
        SceneObject* f = scene.Instantiate("fireworkYellowParticle");
        const float x = i % 2 == 0 ? Random::Range(0.0f, 900.0f) : Random::Range(-900.0f, 0.0f);
        const float y = i % 2 == 0 ? Random::Range(-500.0f, 0.0f) : Random::Range(0.0f, 500.0f);
        f->Transform().anchoredPosition = {x, y};
        StyleFirework(*f, i, 1.0f);
        for (int k = 0; k < 30; ++k) {
            const double t0 = CpuNow();
            game.RunFrames(1);
            sky.push_back((CpuNow() - t0) * 1000.0);
        }
    }
    for (int k = 0; k < 150; ++k) {
        const double t0 = CpuNow();
        game.RunFrames(1);
        sky.push_back((CpuNow() - t0) * 1000.0);
    }
    Print("a full score's fifteen fireworks at 60 fps", sky);
    return 0;
}
