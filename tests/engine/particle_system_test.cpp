/*
 * Launches particle bursts in a private scene and checks counts, motion, fading, lifetime,
 * repeatability and drawing. The fixture resets the clock, the random seed and the current scene
 * for each test; Make builds an object carrying one system, and Frames steps clock and scene
 * together, so frame counts stand for exact durations. Settings given to Make are in place before
 * the system starts, while tests that change settings afterwards call Play to launch again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// A bare scene on exact 1/60 s frames, with one burst at (960, 540).
struct BurstScene : ::testing::Test {
    Scene scene;
    SceneObject* object = nullptr;
    ParticleSystem* burst = nullptr;

    BurstScene()
    {
        Time::Reset();
        Random::Seed(7);
        Scene::SetCurrent(&scene);
    }
    // The setup callback runs inside the build scope, before the system starts, which is why 25
    // particles can be alive as soon as Make returns. A second call repoints object and burst, so
    // a test that needs both systems must keep the first pointer itself.
    ParticleSystem* Make(void (*setup)(ParticleSystem&) = nullptr)
    {
        Scene::BuildScope build(scene);
        object = scene.CreateObject("Burst");
        object->Transform().Place({0, 0}, {960, 540}, {8, 8});
        burst = object->AddComponent<ParticleSystem>();
        if (setup) setup(*burst);
        return burst;
    }
    // The clock moves first, so the scene runs with the new time. At 60 steps a second, Frames(30)
    // is half a second.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            Time::BeginFrame(Time::Now() + 1.0 / 60);
            scene.RunFrame();
        }
    }
    // Searches by name because the object pointer may no longer be valid once the scene has
    // destroyed the object.
    bool Alive() const { return scene.Find("Burst") != nullptr; }
};

struct CountCase {
    int burstCount;
    size_t particles;
};

class BurstCount : public BurstScene, public ::testing::WithParamInterface<CountCase> {};

TEST_P(BurstCount, LaunchesTheBurstAtOnce)
{
    const CountCase c = GetParam();
    Make();
    // Make has already launched a burst with the default count, so Play must replace it and not
    // add to it: 40 gives exactly 40.
    burst->burstCount = c.burstCount;
    burst->Play();
    EXPECT_EQ(burst->ParticleCount(), c.particles);
    EXPECT_EQ(burst->AliveCount(), c.particles);
}

INSTANTIATE_TEST_SUITE_P(Counts, BurstCount, ::testing::Values(
    CountCase{40, 40},
    CountCase{1, 1},
    CountCase{0, 0},
    CountCase{-3, 0},            // a bad count is no burst, not a crash
    CountCase{1000000, 4096}));  // capped

} // namespace

TEST_F(BurstScene, PlaysWhenEnabled)
{
    Make([](ParticleSystem& p) { p.burstCount = 25; });
    EXPECT_TRUE(burst->IsPlaying());
    EXPECT_EQ(burst->AliveCount(), 25u);
    Frames(1);
    EXPECT_TRUE(scene.Busy()) << "a live burst keeps the loop awake";
}

TEST_F(BurstScene, FallsUnderGravityAndSlowsUnderDrag)
{
    // The same burst twice from one seed, with and without gravity.
    auto setup = [](ParticleSystem& p) {
        p.burstCount = 30;
        p.lifetimeMin = p.lifetimeMax = 2;
        p.drag = 1.5f;
        p.destroyWhenDone = false;
    };
    Make([](ParticleSystem& p) { p.gravity = 500; });
    // Each system is relaunched from seed 3 after its setup, so particle i starts the same way in
    // both and comparing by index leaves gravity as the only difference.
    setup(*burst);
    ParticleSystem* falling = burst;
    Random::Seed(3);
    falling->Play();
    Make([](ParticleSystem& p) { p.gravity = 0; });
    setup(*burst);
    ParticleSystem* floating = burst;
    Random::Seed(3);
    floating->Play();

    auto snapshot = [](ParticleSystem* p) {
        std::vector<Vec2> v;
        for (size_t i = 0; i < p->ParticleCount(); ++i) v.push_back(p->Sample(i).position);
        return v;
    };
    Frames(12);
    std::vector<Vec2> fa = snapshot(falling), na = snapshot(floating);
    Frames(12);
    // Falling minus floating is gravity's share of the movement. That gap must grow between the
    // snapshots at 12 and 24 frames.
    std::vector<Vec2> fb = snapshot(falling), nb = snapshot(floating);
    Frames(12);
    std::vector<Vec2> nc = snapshot(floating);
    for (size_t i = 0; i < fa.size(); ++i) {
        EXPECT_GT(fa[i].y, na[i].y) << "particle " << i << " is not pulled down";
        EXPECT_GT(fb[i].y - nb[i].y, fa[i].y - na[i].y) << "particle " << i << " does not keep falling";
        EXPECT_FLOAT_EQ(fa[i].x, na[i].x) << "gravity pulls straight down";
        // Equal time steps cover less and less ground under drag.
        EXPECT_LT(std::hypot(nc[i].x - nb[i].x, nc[i].y - nb[i].y),
                  std::hypot(nb[i].x - na[i].x, nb[i].y - na[i].y) + 1e-3f) << "particle " << i;
    }
}

TEST_F(BurstScene, AtRestWithoutDragFallsLikeAStone)
{
    Make([](ParticleSystem& p) {
        p.burstCount = 1;
        p.speedMin = p.speedMax = 0;
        p.drag = 0;
        p.gravity = 400;
    });
    Frames(30);   // half a second
    Vec2 at = burst->Sample(0).position;
    EXPECT_NEAR(at.x, 960, 0.01f);
    // The distance fallen is 0.5 * 400 * 0.5 * 0.5 = 50, which puts the particle near y = 590.
    EXPECT_NEAR(at.y, 540 + 0.5f * 400 * 0.25f, 0.5f);
}

TEST_F(BurstScene, FadesToNothingAndShrinks)
{
    Make([](ParticleSystem& p) {
        p.burstCount = 10;
        p.lifetimeMin = p.lifetimeMax = 1;
        p.startColor = Color::Hex(0xFFD54A);
        p.endColor = Color::Hex(0xF6B26B, 0);
        p.startSize = 20;
        p.endSize = 4;
        p.destroyWhenDone = false;
    });
    ParticleSystem::ParticleState first = burst->Sample(0);
    EXPECT_EQ(first.color.a, 255);
    EXPECT_FLOAT_EQ(first.size, 20);
    // A straight-line fade would leave alpha near 255 / 60, about 4, and size near 4.3, both
    // within the limits below.
    Frames(59);   // one frame before the end
    ParticleSystem::ParticleState last = burst->Sample(0);
    EXPECT_TRUE(last.alive);
    EXPECT_LE(last.color.a, 10);
    EXPECT_NEAR(last.size, 4, 0.5f);
    Frames(1);
    EXPECT_FALSE(burst->Sample(0).alive);
    EXPECT_EQ(burst->AliveCount(), 0u);
}

TEST_F(BurstScene, DestroysItsObjectWhenTheLastParticleDies)
{
    Make([](ParticleSystem& p) { p.lifetimeMin = p.lifetimeMax = 0.5f; });
    // 29 frames are 0.483 s and 31 are 0.517 s, on either side of the 0.5 s lifetime; the boundary
    // frame itself is not checked.
    Frames(29);
    EXPECT_TRUE(Alive());
    Frames(2);
    EXPECT_FALSE(Alive());
    EXPECT_FALSE(scene.Busy()) << "nothing left to animate";
}

TEST_F(BurstScene, ObjectStaysUntilItsLongestSystemIsDone)
{
    Make([](ParticleSystem& p) { p.lifetimeMin = p.lifetimeMax = 0.25f; });
    {
        // A build scope of its own lets the second system get its lifetime before it starts. The
        // checks come at 0.5 s and, 62 frames in, just past its 1 s.
        Scene::BuildScope build(scene);
        auto* longer = object->AddComponent<ParticleSystem>();
        longer->lifetimeMin = longer->lifetimeMax = 1.0f;
    }
    Frames(30);
    EXPECT_TRUE(Alive()) << "the short flash must not take the long burst with it";
    Frames(32);
    EXPECT_FALSE(Alive());
}

TEST_F(BurstScene, KeepsItsObjectWhenAskedTo)
{
    Make([](ParticleSystem& p) {
        p.lifetimeMin = p.lifetimeMax = 0.2f;
        p.destroyWhenDone = false;
    });
    Frames(20);
    EXPECT_TRUE(Alive());
    EXPECT_FALSE(burst->IsPlaying());
    burst->Play();
    EXPECT_EQ(burst->AliveCount(), size_t(burst->burstCount));
}

TEST_F(BurstScene, SameSeedSameBurst)
{
    Make();
    Frames(20);
    std::vector<Vec2> first;
    for (size_t i = 0; i < burst->ParticleCount(); ++i) first.push_back(burst->Sample(i).position);

    // Seed 7 is also the fixture's seed, so Play must draw the same numbers as the first launch.
    // The clock is now 20 frames further on, so an exact match also means positions follow the
    // burst's age, not absolute time.
    Random::Seed(7);
    burst->Play();
    Frames(20);
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(burst->Sample(i).position, first[i]) << i;
}

TEST_F(BurstScene, DrawsSoftDotsWhileAliveAndNothingAfter)
{
    Make([](ParticleSystem& p) {
        p.burstCount = 12;
        p.lifetimeMin = p.lifetimeMax = 0.5f;
        p.destroyWhenDone = false;
    });
    Frames(10);
    DrawList list;
    BuildDrawList(scene, list);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].texture, ParticleSystem::DotTexture());
    EXPECT_EQ(list.items[0].count % 6, 0u);
    EXPECT_GE(list.items[0].count, 12u * 6 * 2) << "at least a core and a halo per particle";
    Frames(30);
    list.Clear();
    BuildDrawList(scene, list);
    EXPECT_TRUE(list.items.empty());
}

TEST_F(BurstScene, NonsenseSettingsNeitherCrashNorHang)
{
    Make([](ParticleSystem& p) {
        p.lifetimeMin = std::numeric_limits<float>::quiet_NaN();
        p.lifetimeMax = -4;
        p.speedMin = 900;
        p.speedMax = std::numeric_limits<float>::infinity();
        p.gravity = std::numeric_limits<float>::quiet_NaN();
        p.trailLength = 1000;
        p.glow = -1;
    });
    // The frame count below is worked out from Duration, so it has to be finite even with a NaN
    // and a negative lifetime.
    EXPECT_TRUE(std::isfinite(burst->Duration()));
    DrawList list;
    BuildDrawList(scene, list);
    Frames(int(burst->Duration() * 60) + 2);
    EXPECT_FALSE(Alive());
}
