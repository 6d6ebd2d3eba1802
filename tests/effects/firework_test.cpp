/*
 * Launches clones of the firework template into a dark scene and follows them from burst to
 * removal. Launch clones and places one, NightSky builds the scene behind it, and the tests step
 * simulated time through the harness. Object counts taken before a launch are compared with counts
 * after the burst has run out, so a leftover object shows as a difference. Pixels and particle
 * states have to be read while a burst is alive, because the clone and its components go away with
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "effects/effects_scene.h"
#include "effects/firework_style.h"
#include "engine/anim/particle_system.h"
#include "engine/core/scene.h"
#include "engine/app/app.h"
#include "engine/render/renderer.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"

using namespace engine;

namespace {

// Clones the template by name, then moves the clone. A null from Instantiate is passed on, so a
// caller that needs the object has to check it.
SceneObject* Launch(Scene& scene, Vec2 offset)
{
    SceneObject* f = scene.Instantiate("fireworkYellowParticle");
    if (f) f->Transform().anchoredPosition = offset;
    return f;
}

void NightSky(Scene& s)
{
    BuildEffectsScene(s);
    SceneObject* sky = s.CreateObject("Sky");
    sky->Transform().Stretch();
    // One flat colour, so a pixel without sparks reads back as exactly 2E3A66 in the screenshot
    // test.
    sky->AddComponent<Image>()->color = Color::Hex(0x2E3A66);
}

} // namespace

TEST(YellowFirework, BurstsThenRemovesItself)
{
    engine::testing::Harness game;
    game.Boot(NightSky);
    size_t before = game.GetScene().ObjectCount();
    SceneObject* f = Launch(game.GetScene(), {0, 0});
    ASSERT_NE(f, nullptr);
    auto* burst = f->GetComponent<ParticleSystem>();
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->IsPlaying()) << "plays as soon as it is cloned";
    EXPECT_GT(burst->AliveCount(), 30u);
    EXPECT_FALSE(burst->raycastTarget) << "fireworks must not catch taps meant for the quiz";
    float duration = 0;
    // GetComponent gave one particle system, but the object lives until its longest one is done,
    // so the maximum is taken over its components.
    for (const auto& c : f->Components())
        if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) duration = std::max(duration, p->Duration());
    EXPECT_GT(duration, 1.2f);
    EXPECT_LT(duration, 1.8f);
    game.RunSeconds(duration + 0.1);
    EXPECT_EQ(game.GetScene().Find("fireworkYellowParticle"), nullptr);
    EXPECT_EQ(game.GetScene().ObjectCount(), before);
}

TEST(YellowFirework, FiftyLaunchesLeaveNothingBehind)
{
    // The celebration launches one every half second, replay after replay.
    engine::testing::Harness game;
    game.Boot(NightSky);
    Scene& scene = game.GetScene();
    const size_t before = scene.ObjectCount();
    size_t most = 0;
    for (int i = 0; i < 50; ++i) {
        // Spreads the launches over a grid, x from -400 to 410 and y from -150 to 90.
        Launch(scene, {float(i % 10) * 90 - 400, float(i % 5) * 60 - 150});
        game.RunSeconds(0.5);
        // Counted 0.5 s after a launch, when the four newest clones are 0.5, 1.0, 1.5 and 2.0 s
        // old. With a duration below 1.8 s the oldest of these is gone, so three remain and the
        // limit of 4 leaves one to spare.
        most = std::max(most, scene.ObjectCount() - before);
    }
    EXPECT_LE(most, 4u) << "at most the last 1.5 s of launches are alive at once";
    game.RunSeconds(2.0);
    EXPECT_EQ(scene.ObjectCount(), before);
    EXPECT_FALSE(scene.Busy()) << "the loop may sleep again";
}

TEST(YellowFirework, ScreenshotMidBurst)
{
    engine::testing::Harness game;
    game.Boot(NightSky);
    Scene& scene = game.GetScene();
    // Three launches half a second apart, as the celebration does, and a look 0.3 s after the last.
    Launch(scene, {420, -220});
    game.RunSeconds(0.5);
    Launch(scene, {-460, 160});
    game.RunSeconds(0.5);
    Launch(scene, {120, -40});
    game.RunSeconds(0.3);
    std::filesystem::create_directories(HOMESTAY_BINARY_DIR "/shots");
    ASSERT_TRUE(game.Screenshot(HOMESTAY_BINARY_DIR "/shots/firework_mid_burst.png"));

    // Warm light where the newest burst is, night sky far from every burst.
    Renderer& r = game.GetApp().GetRenderer();
    int warm = 0;
    // Every eighth pixel of a 240 by 240 box, 900 samples in all, of which more than 20 must be
    // warm.
    for (int y = 400; y < 640; y += 8)
        for (int x = 960; x < 1200; x += 8) {
            Color c = r.PixelAt(x, y);
            // Warm means red is bright and well above blue. The sky has red 46 against blue 102
            // and fails; pure white fails too, since its red and blue are equal.
            warm += (c.r > 150 && c.r > c.b + 40) ? 1 : 0;
        }
    EXPECT_GT(warm, 20) << "no gold around the newest burst";
    Color corner = r.PixelAt(1880, 1040);
    EXPECT_EQ(corner.b, 0x66);
    EXPECT_EQ(corner.r, 0x2E);
}

// How far the burst's sparks fly, from the pivot, a moment after the launch.
float Reach(SceneObject* f)
{
    auto* burst = f->GetComponent<ParticleSystem>();
    float most = 0;
    // Distances start at the firework's own pivot, so bursts launched at different places can be
    // compared.
    const Vec2 pivot = f->Transform().WorldPosition();
    for (size_t i = 0; i < burst->ParticleCount(); ++i) {
        ParticleSystem::ParticleState s = burst->Sample(i);
        // ParticleCount includes particles that are not alive at this moment, and their positions
        // must not count.
        if (!s.alive) continue;
        const Vec2 d = s.position - pivot;
        most = std::max(most, std::sqrt(d.x * d.x + d.y * d.y));
    }
    return most;
}

TEST(YellowFirework, StyleTakesThePaletteAndScalesWithTheScore)
{
    engine::testing::Harness game;
    game.Boot(NightSky);
    Scene& scene = game.GetScene();
    SceneObject* low = Launch(scene, {-400, 0});
    SceneObject* full = Launch(scene, {400, 0});
    SceneObject* second = Launch(scene, {0, 300});
    // low and full share palette index 0 and differ in the score share alone; full and second
    // share the score and differ in the index.
    StyleFirework(*low, 0, 0.25f);
    StyleFirework(*full, 0, 1.0f);
    StyleFirework(*second, 1, 1.0f);
    auto* fullBurst = full->GetComponent<ParticleSystem>();
    auto* secondBurst = second->GetComponent<ParticleSystem>();
    // Packs red, green and blue into one number, so the two are equal only if all three channels
    // match; (1, 2, 3) gives 1 + 512 + 196608 = 197121.
    EXPECT_NE(fullBurst->startColor.r + fullBurst->startColor.g * 256 + fullBurst->startColor.b * 65536,
              secondBurst->startColor.r + secondBurst->startColor.g * 256 + secondBurst->startColor.b * 65536)
        << "two launches in a row differ in colour";
    EXPECT_GT(fullBurst->ParticleCount(), low->GetComponent<ParticleSystem>()->ParticleCount());
    // Early enough that both clones still exist, as Reach reads their components. With the 1.5 s
    // below, 1.9 s have passed in total.
    game.RunSeconds(0.4);
    EXPECT_GT(Reach(full), Reach(low) * 1.3f) << "a full score's bursts fill more of the sky";

    // Still one object a launch, gone within the template's time.
    game.RunSeconds(1.5);
    EXPECT_EQ(scene.Find("fireworkYellowParticle"), nullptr);
}
