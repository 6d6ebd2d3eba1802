/*
 * Boots the effects scene over a flat night sky and clones the yellow firework into it, checking
 * its life from launch to self-removal. Some tests take the clone as it comes; others first pass
 * it to StyleFirework, which takes a launch index and a score share and returns the seconds its
 * shell climbs. Time moves on solely through the harness's RunSeconds and RunFrames, so ages can
 * be worked out from the launches. Offsets are measured from the screen centre with y pointing
 * down: a negative y is higher up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/effects_scene.h"
#include "effects/firework_style.h"
#include "engine/anim/particle_system.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/app/app.h"
#include "engine/render/renderer.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"

using namespace engine;

namespace {

// Clones the firework template and moves it to the offset. The scene must have been built with
// NightSky first, as that is where the template comes from; a null clone is handed back for the
// caller to assert on.
SceneObject* Launch(Scene& scene, Vec2 offset)
{
    SceneObject* f = scene.Instantiate("fireworkYellowParticle");
    if (f) f->Transform().anchoredPosition = offset;
    return f;
}

// The backdrop is one flat colour across the screen, so a pixel that no spark covers reads exactly
// 0x2E3A66. The screenshot test relies on that.
void NightSky(Scene& s)
{
    BuildEffectsScene(s);
    SceneObject* sky = s.CreateObject("Sky");
    sky->Transform().Stretch();
    sky->AddComponent<Image>()->color = Color::Hex(0x2E3A66);
}

} // namespace

TEST(YellowFirework, BurstsThenRemovesItself)
{
    engine::testing::Harness game;
    game.Boot(NightSky);
    // Counted after the boot, so the sky and the scene's own objects are already in it and the
    // last check sees just what the launch added.
    size_t before = game.GetScene().ObjectCount();
    SceneObject* f = Launch(game.GetScene(), {0, 0});
    ASSERT_NE(f, nullptr);
    auto* burst = f->GetComponent<ParticleSystem>();
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->IsPlaying()) << "plays as soon as it is cloned";
    EXPECT_GT(burst->AliveCount(), 30u);
    EXPECT_FALSE(burst->raycastTarget) << "fireworks must not catch taps meant for the quiz";
    // A launch has several particle systems on one object, and the object may go only when the
    // longest of them is over.
    float duration = 0;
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
        // Spreads the launches over x from -400 to 410 and y from -150 to 90.
        Launch(scene, {float(i % 10) * 90 - 400, float(i % 5) * 60 - 150});
        game.RunSeconds(0.5);
        most = std::max(most, scene.ObjectCount() - before);
    }
    // Looks come right after each half second, when the launches are 0.5, 1.0 and 1.5 s old and
    // the next one back is 2.0 s old. With a duration under 1.8 s that makes three alive, and the
    // fourth is slack.
    EXPECT_LE(most, 4u) << "at most the last 1.5 s of launches are alive at once";
    // Longer than the 1.8 s limit on a burst, so the last launch is over too.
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
    // Samples a 240 by 240 square every 8 pixels, 900 points in all. The newest burst is at 960 +
    // 120 = 1080 across and 540 - 40 = 500 down, inside the square. The sky's red is 46 and its
    // blue 102, so bare sky can't count as warm.
    int warm = 0;
    for (int y = 400; y < 640; y += 8)
        for (int x = 960; x < 1200; x += 8) {
            Color c = r.PixelAt(x, y);
            warm += (c.r > 150 && c.r > c.b + 40) ? 1 : 0;
        }
    EXPECT_GT(warm, 20) << "no gold around the newest burst";
    Color corner = r.PixelAt(1880, 1040);
    // Exact equality, because even a faint spark blended over the sky would shift these channels.
    EXPECT_EQ(corner.b, 0x66);
    EXPECT_EQ(corner.r, 0x2E);
}

// How far the burst's sparks fly, from the pivot, a moment after the launch.
float Reach(SceneObject* f)
{
    auto* burst = f->GetComponent<ParticleSystem>();
    // Stays 0 when no particle is alive, so a caller has to run the scene until the burst has gone
    // off.
    float most = 0;
    const Vec2 pivot = f->Transform().WorldPosition();
    for (size_t i = 0; i < burst->ParticleCount(); ++i) {
        ParticleSystem::ParticleState s = burst->Sample(i);
        if (!s.alive) continue;
        const Vec2 d = s.position - pivot;
        most = std::max(most, std::sqrt(d.x * d.x + d.y * d.y));
    }
    return most;
}

// Seconds until every part of a launch is over.
float Lasts(SceneObject* f)
{
    float longest = 0;
    for (const auto& c : f->Components())
        if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) longest = std::max(longest, p->Duration());
    return longest;
}

TEST(YellowFirework, StyleTakesThePaletteAndScalesWithTheScore)
{
    engine::testing::Harness game;
    game.Boot(NightSky);
    Scene& scene = game.GetScene();
    SceneObject* low = Launch(scene, {-400, 0});
    SceneObject* full = Launch(scene, {400, 0});
    SceneObject* second = Launch(scene, {0, 300});
    const float lowRise = StyleFirework(*low, 0, 0.25f);
    const float rise = StyleFirework(*full, 0, 1.0f);
    StyleFirework(*second, 1, 1.0f);
    // Both were launched at y 0, so the score share must not change the climb. The later
    // comparison of reach needs this too, as it takes both bursts at the same age.
    EXPECT_NEAR(lowRise, rise, 0.1f) << "the same height, the same climb";
    auto* fullBurst = full->GetComponent<ParticleSystem>();
    auto* secondBurst = second->GetComponent<ParticleSystem>();
    // Packs red, green and blue into one number, so a difference in any of the three channels is
    // enough.
    EXPECT_NE(fullBurst->startColor.r + fullBurst->startColor.g * 256 + fullBurst->startColor.b * 65536,
              secondBurst->startColor.r + secondBurst->startColor.g * 256 + secondBurst->startColor.b * 65536)
        << "two launches in a row differ in colour";
    EXPECT_GT(fullBurst->ParticleCount(), low->GetComponent<ParticleSystem>()->ParticleCount());
    game.RunSeconds(rise + 0.4);
    EXPECT_GT(Reach(full), Reach(low) * 1.3f) << "a full score's bursts fill more of the sky";

    // Still one object a launch, gone by itself.
    game.RunSeconds(std::max(Lasts(full), Lasts(second)) - 0.3);
    EXPECT_EQ(scene.Find("fireworkYellowParticle"), nullptr);
}

// The shell climbs from under the screen straight to the launch point and goes out as the
// burst goes off there; nothing of the burst shows before.
TEST(YellowFirework, AShellRisesFromBelowToTheBurst)
{
    engine::testing::Harness game;
    game.Boot(NightSky);
    SceneObject* f = Launch(game.GetScene(), {300, -350});
    const float rise = StyleFirework(*f, 4, 1.0f);
    ASSERT_GT(rise, 0.25f);
    ASSERT_LE(rise, 0.5f);
    const Vec2 at = f->Transform().WorldPosition();
    std::vector<ParticleSystem*> parts;
    for (const auto& c : f->Components())
        if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) parts.push_back(p);
    // The parts are picked by their order on the object, burst first and shell fourth, so adding
    // or moving a component means changing these indices.
    ASSERT_GE(parts.size(), 4u);
    ParticleSystem* burst = parts[0];
    ParticleSystem* shell = parts[3];
    // Starts far below any real position, so the first frame's comparison holds.
    float lastY = 1e9f;
    // Stops short of the burst: a rise of 0.5 s is 30 frames, and the loop runs frames 1 to 28.
    for (int frame = 1; frame < int(rise * 60) - 1; ++frame) {
        game.RunFrames(1);
        ParticleSystem::ParticleState s = shell->Sample(0);
        ASSERT_TRUE(s.alive) << "frame " << frame;
        EXPECT_LT(s.position.y, lastY) << "it climbs every frame";
        EXPECT_GT(s.position.y, at.y);
        lastY = s.position.y;
        EXPECT_EQ(burst->AliveCount(), 0u) << "the burst waits for its shell";
    }
    EXPECT_LT(lastY, at.y + 60) << "the shell arrives at the burst point";
    // Six more frames carry the time past the end of the climb, from frame 28 to 34 in the same
    // example.
    game.RunSeconds(0.1);
    EXPECT_FALSE(shell->Sample(0).alive);
    EXPECT_GT(burst->AliveCount(), 100u);
}

// A full score's fifteen launches at the celebration's places (every other one upper right of
// the centre, the others lower left): over the celebration their sparks reach every part of
// the sky, corners and edges included, not only the two quarters they are launched in.
TEST(YellowFirework, AFullScoresLaunchesReachTheWholeSky)
{
    engine::testing::Harness game;
    game.Boot(NightSky);
    Scene& scene = game.GetScene();
    constexpr int kCols = 6, kRows = 4;
    // Each cell is 320 by 270 pixels, and once lit it stays lit for the rest of the run.
    bool lit[kRows][kCols] = {};
    const char* dir = std::getenv("HOMESTAY_SHOTS");
    for (int i = 0; i < 15; ++i) {
        const float x = i % 2 == 0 ? Random::Range(0.0f, 900.0f) : Random::Range(-900.0f, 0.0f);
        const float y = i % 2 == 0 ? Random::Range(-500.0f, 0.0f) : Random::Range(0.0f, 500.0f);
        SceneObject* f = Launch(scene, {x, y});
        StyleFirework(*f, i, 1.0f);
        // Half a second for each launch, looked at every 5 frames, so short-lived sparks are
        // caught along their way and not just where they end.
        for (int frame = 0; frame < 30; frame += 5) {
            game.RunFrames(5);
            // Walks every object in the scene, so sparks of earlier launches that are still flying
            // count as well.
            scene.ForEach([&](SceneObject& o) {
                for (const auto& c : o.Components())
                    if (auto* p = dynamic_cast<ParticleSystem*>(c.get()))
                        for (size_t k = 0; k < p->ParticleCount(); ++k) {
                            ParticleSystem::ParticleState s = p->Sample(k);
                            // Nearly transparent sparks don't count as light. Negative positions
                            // have to go before the division, because the cast to int rounds
                            // toward zero and would put a spark just off the left edge in column
                            // 0.
                            if (!s.alive || s.color.a < 60 || s.position.x < 0 || s.position.y < 0) continue;
                            const int cx = int(s.position.x / (1920.0f / kCols));
                            const int cy = int(s.position.y / (1080.0f / kRows));
                            // The right and bottom edges are checked here: x = 1000 falls in
                            // column 3, while x = 1920 gives 6 and is dropped.
                            if (cx < kCols && cy < kRows) lit[cy][cx] = true;
                        }
            });
        }
        // Saves a picture after the seventh launch's half second, when the environment variable
        // names a folder for it.
        if (dir && i == 6) game.Screenshot(std::string(dir) + "/fireworks_night.png");
    }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) EXPECT_TRUE(lit[r][c]) << "no spark ever reached cell " << c << "," << r;
}
