// RigRenderer on a scene object: which clip it plays (from the Animator or its fallbacks), where
// the character stands, mirroring, and what it adds to the draw list.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/rig_renderer.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/texture_cache.h"

using namespace engine;

namespace {

class RigOnStage : public ::testing::Test {
protected:
    void SetUp() override
    {
        Time::Reset();
        TextureCache::Instance().Clear();
        ClearRigCache();
    }
    void TearDown() override { TextureCache::Instance().Clear(); }

    RigRenderer* Add(const char* rigName, bool withAnimator, Vec2 feet = {1080, 1040})
    {
        Scene::BuildScope build(scene);
        SceneObject* o = scene.CreateObject(rigName);
        o->Transform().Place({0, 0}, feet, {10, 10});
        auto* r = o->AddComponent<RigRenderer>();
        r->rig = rigName;
        if (withAnimator) {
            animator = o->AddComponent<Animator>();
            animator->controller = LoadAnimatorController(std::string("rigs/") + rigName + ".controller");
        }
        return r;
    }
    // Steps whole frames of 1/60 s.
    void Run(float seconds)
    {
        int frames = int(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            ++frame;
            Time::BeginFrame(frame / 60.0);
            scene.RunFrame();
        }
    }

    Scene scene;
    Animator* animator = nullptr;
    int frame = 0;
};

TEST_F(RigOnStage, PlaysTheAnimatorsClipAndReturnsToIdle)
{
    RigRenderer* r = Add("hiyori", true);
    Run(0.5f);
    EXPECT_EQ(r->ClipName(), "idle");
    animator->SetTrigger("wave");
    Run(0.5f);
    EXPECT_EQ(r->ClipName(), "wave");
    EXPECT_NEAR(r->ClipTime(), 0.5f, 0.05f) << "clip time is the state's time";
    Run(1.5f);
    EXPECT_EQ(r->ClipName(), "idle") << "a one-shot returns to idle";
}

TEST_F(RigOnStage, TitleFlagHoldsTheTitlePoseBetweenOneShots)
{
    RigRenderer* r = Add("hibiki", true);
    animator->SetBool("isMainTitle", true);
    Run(0.2f);
    EXPECT_EQ(r->ClipName(), "title");
    animator->SetTrigger("isStart");
    Run(0.2f);
    EXPECT_EQ(r->ClipName(), "start");
    Run(1.2f);
    EXPECT_EQ(r->ClipName(), "title");
    animator->SetBool("isMainTitle", false);
    Run(0.1f);
    EXPECT_EQ(r->ClipName(), "idle");
}

TEST_F(RigOnStage, WithoutAnimatorPlaysIdleOnGameTime)
{
    RigRenderer* r = Add("hiyori", false);
    Run(1.0f);
    EXPECT_EQ(r->ClipName(), "idle");
    EXPECT_NEAR(r->ClipTime(), 1.0f, 1e-3f);
}

TEST_F(RigOnStage, StateWithClipMissingFromTheRigFallsBackToIdle)
{
    RigRenderer* r = Add("hiyori", true);
    auto c = std::make_shared<AnimatorController>();
    c->states.push_back({"dance", "dance", true, 1});
    c->defaultState = "dance";
    animator->controller = c;
    Run(0.1f);
    EXPECT_EQ(animator->CurrentState(), "dance");
    EXPECT_EQ(r->ClipName(), "idle");
}

TEST_F(RigOnStage, FeetStandOnTheObjectsPivotAndFlipMirrors)
{
    RigRenderer* r = Add("hiyori", false, {900, 1040});
    Run(0.1f);
    Rect b = r->Bounds();
    EXPECT_NEAR(b.Bottom(), 1040, 6);
    EXPECT_NEAR(b.x + b.w / 2, 900, 12);
    EXPECT_NEAR(b.h, 900, 45);
    Vec2 left = *r->PartPivot("armUpperL");
    EXPECT_LT(left.x, 900);
    r->flipX = true;
    Vec2 flipped = *r->PartPivot("armUpperL");
    EXPECT_NEAR(flipped.x - 900, 900 - left.x, 1e-3f);
    EXPECT_NEAR(flipped.y, left.y, 1e-3f);
    r->scale = 0.5f;
    EXPECT_NEAR(r->Bounds().h, b.h * 0.5f, 3);
    EXPECT_FALSE(r->PartPivot("tail"));
}

TEST_F(RigOnStage, DrawsOneQuadPerShownPartThroughItsCorners)
{
    RigRenderer* r = Add("hiyori", false);
    Run(0.1f);
    DrawList list;
    r->Draw(list, {});
    const Rig* rig = r->Loaded();
    ASSERT_TRUE(rig);
    ASSERT_EQ(list.items.size(), rig->parts.size()) << "each part shows exactly one of its pictures";
    for (const DrawItem& item : list.items) {
        EXPECT_EQ(item.count, 6u);
        ASSERT_TRUE(item.texture);
    }
    // The last quad drawn is the highest part (the bangs), above the face.
    const DrawItem& top = list.items.back();
    EXPECT_LT(top.bounds.y, list.items.front().bounds.y);
    // Transparent: nothing at all.
    DrawList none;
    r->color = Color::White().WithAlpha(0);
    r->Draw(none, {});
    EXPECT_TRUE(none.items.empty());
}

TEST_F(RigOnStage, UnknownRigLogsOnceAndDrawsNothing)
{
    Log::Capture log;
    RigRenderer* r = Add("nobody", false);
    Run(0.1f);
    DrawList list;
    r->Draw(list, {});
    r->Draw(list, {});
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(log.Count("data/rigs/nobody.rig: cannot read rig"), 1u);
    EXPECT_TRUE(r->Bounds().Empty());
}

} // namespace
