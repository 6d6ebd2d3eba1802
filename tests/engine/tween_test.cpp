/*
 * Drives moves and fades through whole scene frames and reads positions and alpha back from the
 * objects. The timing table starts a move from a component's Update, as a game would, and checks
 * how far along the curve it is after a number of frames. The other tests start tweens directly or
 * through the free functions, then replace, kill or destroy their targets midway. A frame advances
 * game time by 1/60 second, which is what the frame counts and expected values rest on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "tests/engine/ui_fixture.h"

using namespace engine;
using uitest::UiScene;

namespace {

// Starts a move from its Update on the first frame, as game code does.
struct Mover : Component {
    Vec2 target;
    float seconds;
    Ease ease;
    // Keeps Update from asking again. A new move replaces the running one and starts from where
    // the object is, so asking on each frame would restart the curve over and over.
    bool done = false;
    Mover(Vec2 t, float s, Ease e) : target(t), seconds(s), ease(e) {}
    void Update() override
    {
        if (!done) MoveTo(&Object(), target, seconds, ease);
        done = true;
    }
};

// The box and the tween system are set up from the scene in the base class, which is constructed
// before these members.
struct TweenScene : UiScene {
    SceneObject* box = AddBox("Box", {0, 0, 100, 100});   // pivot at its top-left: (0, 0)
    Tweens& tweens = scene.System<Tweens>();
};

} // namespace

struct TimingCase {
    const char* name;
    Ease ease;
    float seconds;
    // At 60 frames a second, 30 frames are half of a one-second move but a quarter of a two-second
    // one.
    int framesAfterStart;   // frames after the one that asked for the move
    float fraction;         // of the way to the target
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class MoveTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(MoveTiming, PositionFollowsTheCurveOverGameTime)
{
    const TimingCase& c = GetParam();
    TweenScene s;
    s.box->AddComponent<Mover>(Vec2{600, -300}, c.seconds, c.ease);
    // The extra frame is the one in which Mover's Update runs and asks for the move. With
    // framesAfterStart 0 the box must still be at its start, unless the duration counts as zero.
    s.Frames(1 + c.framesAfterStart);
    Vec2 p = s.box->Transform().WorldPosition();
    EXPECT_NEAR(p.x, 600 * c.fraction, 0.05f);
    EXPECT_NEAR(p.y, -300 * c.fraction, 0.05f);
    // A finished tween leaves the system in the same frame that reaches the target, so Busy must
    // already be false when the fraction is 1.
    EXPECT_EQ(s.tweens.Busy(), c.fraction < 1.0f);
}

// OutQuad is 1 - (1 - t)². After 30 frames of a two-second move t is 0.25, giving 1 - 0.5625 =
// 0.4375; after 60 frames t is 0.5, giving 0.75. Zero, negative and NaN durations arrive in the
// asking frame.
INSTANTIATE_TEST_SUITE_P(Curves, MoveTiming, ::testing::Values(
    TimingCase{"LinearStart", Ease::Linear, 1.0f, 0, 0.0f},   // the asking frame shows the start
    TimingCase{"LinearHalf", Ease::Linear, 1.0f, 30, 0.5f},
    TimingCase{"LinearEnd", Ease::Linear, 1.0f, 60, 1.0f},
    TimingCase{"LinearPastEnd", Ease::Linear, 1.0f, 90, 1.0f},
    TimingCase{"OutQuadStart", Ease::OutQuad, 2.0f, 0, 0.0f},
    TimingCase{"OutQuadQuarter", Ease::OutQuad, 2.0f, 30, 0.4375f},
    TimingCase{"OutQuadHalf", Ease::OutQuad, 2.0f, 60, 0.75f},
    TimingCase{"OutQuadEnd", Ease::OutQuad, 2.0f, 120, 1.0f},
    TimingCase{"InOutQuadHalf", Ease::InOutQuad, 1.0f, 30, 0.5f},
    TimingCase{"ZeroSecondsSameFrame", Ease::OutQuad, 0.0f, 0, 1.0f},
    TimingCase{"NegativeSecondsAsZero", Ease::Linear, -1.0f, 0, 1.0f},
    TimingCase{"NaNSecondsAsZero", Ease::Linear, std::nanf(""), 0, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne)
{
    // Walks the enum by number, so it relies on the curves lying without gaps between Linear and
    // OutBack. A curve added after OutBack would not be checked until this bound moves.
    for (int e = int(Ease::Linear); e <= int(Ease::OutBack); ++e) {
        EXPECT_NEAR(Evaluate(Ease(e), 0.0f), 0.0f, 1e-6f) << "ease " << e;
        EXPECT_NEAR(Evaluate(Ease(e), 1.0f), 1.0f, 1e-6f) << "ease " << e;
        EXPECT_NEAR(Evaluate(Ease(e), 2.0f), 1.0f, 1e-6f) << "clamped, ease " << e;
    }
}

TEST(Tween, MoveTargetsTheCanvasPointWhateverTheParent)
{
    TweenScene s;
    SceneObject* child = s.AddBox("Child", {50, 50, 10, 10}, s.box);
    // Moving the parent after placing the child makes the two coordinate spaces differ. A target
    // read as relative to the parent would put the child 300 right and 200 below the point asked
    // for.
    s.box->Transform().anchoredPosition = {300, 200};
    s.tweens.MoveTo(child, {1000, 500}, 0);
    s.Frame();
    EXPECT_EQ(child->Transform().WorldPosition(), Vec2(1000, 500));
}

TEST(Tween, SecondMoveReplacesTheFirstFromWhereItIs)
{
    TweenScene s;
    s.Frame();
    s.tweens.MoveTo(s.box, {600, 0}, 1.0f, Ease::Linear);
    s.Frames(30);
    Vec2 mid = s.box->Transform().WorldPosition();
    EXPECT_NEAR(mid.x, 300, 0.05f);
    // The new move starts at (300, 0) and has the same x as its target, so x must stand still
    // while y goes from 0 to 400, passing 200 after 30 frames. Count stays 1 because the old move
    // is replaced, not joined.
    s.tweens.MoveTo(s.box, {300, 400}, 1.0f, Ease::Linear);
    EXPECT_EQ(s.tweens.Count(), 1u);
    s.Frames(30);
    Vec2 p = s.box->Transform().WorldPosition();
    EXPECT_NEAR(p.x, 300, 0.05f);   // the old move no longer pulls it right
    EXPECT_NEAR(p.y, 200, 0.05f);
    s.Frames(30);
    EXPECT_EQ(s.box->Transform().WorldPosition(), Vec2(300, 400));
    EXPECT_FALSE(s.tweens.Busy());
}

TEST(Tween, DestroyedObjectDropsItsTweens)
{
    TweenScene s;
    auto* group = s.box->AddComponent<CanvasGroup>();
    s.Frame();
    s.tweens.MoveTo(s.box, {600, 0}, 1.0f);
    s.tweens.FadeTo(group, 0, 1.0f);
    // Lets both tweens get under way first, so that the destruction hits tweens in mid-run rather
    // than ones just added.
    s.Frames(5);
    s.scene.Destroy(s.box);
    s.Frames(2);   // must not touch the reaped object (ASan)
    EXPECT_EQ(s.tweens.Count(), 0u);
    EXPECT_FALSE(s.scene.Busy());
}

TEST(Tween, DestroyedGroupDropsItsFadeButNotTheMove)
{
    TweenScene s;
    auto* group = s.box->AddComponent<CanvasGroup>();
    s.Frame();
    s.tweens.MoveTo(s.box, {600, 0}, 1.0f);
    s.tweens.FadeTo(group, 0, 1.0f);
    // The fade belongs to the component and the move to the object. Removing the group must end
    // just the fade, as the box itself lives on.
    group->DestroySelf();
    s.Frames(2);
    EXPECT_FALSE(s.tweens.IsFading(group));
    EXPECT_TRUE(s.tweens.IsMoving(s.box));
}

TEST(Tween, FadeTakesAlphaToTheValue)
{
    TweenScene s;
    auto* group = s.box->AddComponent<CanvasGroup>();
    s.Frame();
    FadeTo(group, 0.0f, 0.5f, Ease::Linear);
    EXPECT_TRUE(s.tweens.IsFading(group));
    // 15 frames are 0.25 seconds, half of the 0.5-second fade, so alpha has gone from 1 to 0.5.
    s.Frames(15);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-3f);
    FadeTo(group, 1.0f, 0.0f, Ease::Linear);   // replaces: straight to 1 on the next step
    s.Frame();
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_FALSE(s.tweens.Busy());
}

TEST(Tween, RunsOnHiddenObjects)
{
    TweenScene s;
    s.Frame();
    s.tweens.MoveTo(s.box, {600, 0}, 0.5f);
    // Components of a hidden object may rest, but the tween must go on: 30 frames cover the whole
    // half second and the box arrives unseen.
    s.box->SetActive(false);
    s.Frames(30);
    EXPECT_EQ(s.box->Transform().WorldPosition(), Vec2(600, 0));
}

TEST(Tween, KillStopsWhereItIs)
{
    TweenScene s;
    auto* group = s.box->AddComponent<CanvasGroup>();
    s.Frame();
    s.tweens.MoveTo(s.box, {600, 0}, 1.0f, Ease::Linear);
    s.tweens.FadeTo(group, 0, 1.0f, Ease::Linear);
    s.Frames(30);
    // Killing by object also ends the fade of the CanvasGroup on it. Both values stay at their
    // halfway point through 30 more frames, neither jumping to the end nor going back.
    s.tweens.Kill(s.box);
    s.Frames(30);
    EXPECT_NEAR(s.box->Transform().WorldPosition().x, 300, 0.05f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-3f);
    EXPECT_FALSE(s.tweens.Busy());
}

TEST(Tween, NullTargetsAreLoggedNotFatal)
{
    TweenScene s;
    Log::Capture log;
    // With no target there is nothing to lead to a scene, so the call must log and return. Each of
    // the two calls gives one line, and no tween is added.
    MoveTo(nullptr, {1, 1}, 1);
    FadeTo(nullptr, 0, 1);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(s.tweens.Count(), 0u);
}
