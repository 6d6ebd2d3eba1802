// Pose evaluation: keyframe sampling and how the part hierarchy composes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/rig.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

ClipTrack Track(Ease ease, std::vector<Keyframe> keys)
{
    ClipTrack t;
    t.ease = ease;
    t.keys = std::move(keys);
    return t;
}

struct SampleCase {
    const char* what;
    Ease ease;
    bool loop;
    float time;
    float expected;
};
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.what; }

// Keys 1 s -> 10, 3 s -> 30 in a 4 s clip.
class SampleTrackCases : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleTrackCases, GivesValueAtTime)
{
    const SampleCase& c = GetParam();
    ClipTrack t = Track(c.ease, {{1, 10}, {3, 30}});
    EXPECT_NEAR(SampleTrack(t, c.time, 4, c.loop), c.expected, 1e-4f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Keys, SampleTrackCases, ::testing::Values(
    SampleCase{"before the first key holds it", Ease::Linear, false, 0.0f, 10},
    SampleCase{"on the first key", Ease::Linear, false, 1.0f, 10},
    SampleCase{"a quarter of the way", Ease::Linear, false, 1.5f, 15},
    SampleCase{"half way", Ease::Linear, false, 2.0f, 20},
    SampleCase{"on the last key", Ease::Linear, false, 3.0f, 30},
    SampleCase{"after the last key holds it", Ease::Linear, false, 3.9f, 30},
    SampleCase{"past the length stays clamped", Ease::Linear, false, 99.0f, 30},
    SampleCase{"negative time clamps to the start", Ease::Linear, false, -2.0f, 10},
    SampleCase{"ease is slower near a key", Ease::Smooth, false, 1.5f, 10 + 20 * 0.15625f},
    SampleCase{"ease meets linear half way", Ease::Smooth, false, 2.0f, 20},
    SampleCase{"step holds the earlier key", Ease::Step, false, 2.9f, 10},
    SampleCase{"step switches on the key", Ease::Step, false, 3.0f, 30},
    // Looping: from 3 s the value returns to the first key, reached at 1 s of the next cycle.
    SampleCase{"loop wraps the time", Ease::Linear, true, 6.0f, 20},
    SampleCase{"loop eases back after the last key", Ease::Linear, true, 3.5f, 25},
    SampleCase{"loop at the length is the next cycle's start", Ease::Linear, true, 4.0f, 20},
    SampleCase{"loop before the first key continues the wrap", Ease::Linear, true, 0.5f, 15},
    SampleCase{"loop with negative time wraps too", Ease::Linear, true, -3.0f, 10}));

TEST(SampleTrack, SingleKeyIsConstant)
{
    ClipTrack t = Track(Ease::Smooth, {{0.5f, 7}});
    for (float time : {0.0f, 0.5f, 2.0f}) {
        EXPECT_EQ(SampleTrack(t, time, 1, true), 7);
        EXPECT_EQ(SampleTrack(t, time, 1, false), 7);
    }
}

// A two-part arm: upper arm at (100, 50) with pivot (10, 10) in a 20x100 picture; the forearm
// hangs 80 px below the shoulder with its pivot at (5, 0) of a 10x60 picture.
Rig Arm()
{
    Rig rig;
    RigPart upper;
    upper.name = "upper";
    upper.pivot = {10, 10};
    upper.rest = {100, 50};
    upper.pictures = {{"", "upper.svg", {0, 0, 20, 100}}};
    RigPart lower;
    lower.name = "lower";
    lower.parent = 0;
    lower.pivot = {5, 0};
    lower.rest = {0, 80};
    lower.pictures = {{"", "lower.svg", {0, 0, 10, 60}}};
    rig.parts = {upper, lower};
    rig.drawOrder = {0, 1};
    return rig;
}

RigClip Turn(float upperDegrees, float lowerDegrees)
{
    RigClip clip;
    clip.name = "turn";
    clip.length = 1;
    ClipTrack up = Track(Ease::Linear, {{0, 0}, {1, upperDegrees}});
    up.part = 0;
    up.channel = Channel::Rotation;
    ClipTrack low = Track(Ease::Linear, {{0, 0}, {1, lowerDegrees}});
    low.part = 1;
    low.channel = Channel::Rotation;
    clip.tracks = {up, low};
    clip.loop = false;
    return clip;
}

void ExpectNear(Vec2 actual, Vec2 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what << " y";
}

TEST(EvaluatePose, RestPosePlacesPivotsAtTheirOffsets)
{
    Rig rig = Arm();
    std::vector<PartPose> pose;
    EvaluatePose(rig, nullptr, 0, pose);
    ASSERT_EQ(pose.size(), 2u);
    Vec2 c[4];
    PartCorners(rig.parts[0], pose[0], c);
    ExpectNear(c[0], {90, 40}, "upper top-left");
    ExpectNear(c[2], {110, 140}, "upper bottom-right");
    PartCorners(rig.parts[1], pose[1], c);
    ExpectNear(c[0], {95, 130}, "lower top-left");
    ExpectNear(c[2], {105, 190}, "lower bottom-right");
}

TEST(EvaluatePose, ParentRotationTurnsChildAboutParentPivot)
{
    Rig rig = Arm();
    RigClip clip = Turn(90, 0);
    std::vector<PartPose> pose;
    EvaluatePose(rig, &clip, 1, pose);
    // Clockwise on screen: "down" becomes "left"; the shoulder pivot itself stays put.
    ExpectNear(pose[0].world.Apply({0, 0}), {100, 50}, "shoulder");
    ExpectNear(pose[1].world.Apply({0, 0}), {20, 50}, "elbow");
    Vec2 c[4];
    PartCorners(rig.parts[1], pose[1], c);
    ExpectNear(c[3], {-40, 45}, "hand end of the forearm");
}

// Pictures drawn in rig coordinates: the viewBox origin is not zero and the pivot is given in
// the same coordinates, so the pivot point still lands on the part's position.
TEST(EvaluatePose, ViewBoxOriginIsHonoured)
{
    Rig rig = Arm();
    rig.parts[0].pictures[0].box = {-80, -620, 20, 100};
    rig.parts[0].pivot = {-70, -610};
    std::vector<PartPose> pose;
    EvaluatePose(rig, nullptr, 0, pose);
    Vec2 c[4];
    PartCorners(rig.parts[0], pose[0], c);
    ExpectNear(c[0], {90, 40}, "top-left");
    ExpectNear(c[2], {110, 140}, "bottom-right");
}

TEST(EvaluatePose, ChildRotationAddsToParent)
{
    Rig rig = Arm();
    RigClip clip = Turn(90, -90);
    std::vector<PartPose> pose;
    EvaluatePose(rig, &clip, 1, pose);
    ExpectNear(pose[1].world.Apply({0, 0}), {20, 50}, "elbow follows the shoulder");
    ExpectNear(pose[1].world.Apply({0, 60}), {20, 110}, "forearm points down again");
    // Half way through: 45 and -22.5 degrees.
    EvaluatePose(rig, &clip, 0.5f, pose);
    float r = 3.14159265f / 4;
    ExpectNear(pose[1].world.Apply({0, 0}), {100 - 80 * std::sin(r), 50 + 80 * std::cos(r)}, "elbow at 45");
}

TEST(EvaluatePose, OffsetAndScaleTracksApplyInParentFrame)
{
    Rig rig = Arm();
    RigClip clip;
    clip.length = 1;
    clip.loop = false;
    ClipTrack x = Track(Ease::Linear, {{0, 30}});
    x.part = 0;
    x.channel = Channel::X;
    ClipTrack sy = Track(Ease::Linear, {{0, 0.5f}});
    sy.part = 0;
    sy.channel = Channel::ScaleY;
    clip.tracks = {x, sy};
    std::vector<PartPose> pose;
    EvaluatePose(rig, &clip, 0, pose);
    ExpectNear(pose[0].world.Apply({0, 0}), {130, 50}, "shoulder moved by x");
    ExpectNear(pose[1].world.Apply({0, 0}), {130, 90}, "elbow pulled up by the parent's scale");
}

TEST(EvaluatePose, PictureTrackSwapsAndBadIndexFallsBack)
{
    Rig rig = Arm();
    rig.parts[1].pictures.push_back({"b", "b.svg", {0, 0, 10, 60}});
    RigClip clip;
    clip.length = 2;
    ClipTrack pic = Track(Ease::Step, {{0, 0}, {1, 1}});
    pic.part = 1;
    pic.channel = Channel::Picture;
    clip.tracks = {pic};
    std::vector<PartPose> pose;
    EvaluatePose(rig, &clip, 0.5f, pose);
    EXPECT_EQ(pose[1].picture, 0);
    EvaluatePose(rig, &clip, 1.5f, pose);
    EXPECT_EQ(pose[1].picture, 1);
    clip.tracks[0].keys[1].value = 7;   // no such picture
    EvaluatePose(rig, &clip, 1.5f, pose);
    EXPECT_EQ(pose[1].picture, 0);
}

// Stepped poses: every part's own values round to the nearest step, and a child is composed
// from its parent's stepped pose, so the forearm lands where the exact pose at the rounded
// angles would put it. The arm turns 0 -> 10 degrees at the shoulder and 0 -> -4 at the elbow.
struct StepCase {
    const char* what;
    float time;
    float shoulder, elbow;   // degrees the stepped pose must show
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }

class SteppedPose : public ::testing::TestWithParam<StepCase> {};

TEST_P(SteppedPose, RoundsEachPartsOwnTurnAndComposesFromTheStep)
{
    const StepCase& c = GetParam();
    Rig rig = Arm();
    RigClip clip = Turn(10, -4);
    std::vector<PartPose> stepped, exact;
    EvaluatePose(rig, &clip, c.time, stepped, PoseSteps{1, 0.5f, 0.01f});
    RigClip held;
    held.length = 1;
    held.tracks = clip.tracks;
    held.tracks[0].keys = {{0, c.shoulder}};
    held.tracks[1].keys = {{0, c.elbow}};
    EvaluatePose(rig, &held, 0, exact);
    for (Vec2 p : {Vec2{0, 0}, Vec2{0, 60}, Vec2{-5, 60}}) {
        ExpectNear(stepped[0].world.Apply(p), exact[0].world.Apply(p), c.what);
        ExpectNear(stepped[1].world.Apply(p), exact[1].world.Apply(p), c.what);
    }
}

INSTANTIATE_TEST_SUITE_P(Times, SteppedPose, ::testing::Values(
    StepCase{"rest stays rest", 0.0f, 0, 0},
    StepCase{"below half a step rounds down", 0.02f, 0, 0},        // 0.2 and -0.08 degrees
    StepCase{"past half a step rounds up", 0.03f, 0.5f, 0},        // 0.3 and -0.12
    StepCase{"elbow steps on its own", 0.07f, 0.5f, -0.5f},        // 0.7 and -0.28
    StepCase{"the last key", 1.0f, 10, -4}));

TEST(SteppedPose, OffsetAndScaleRoundToTheirSteps)
{
    Rig rig = Arm();
    RigClip clip;
    clip.length = 1;
    clip.loop = false;
    ClipTrack x = Track(Ease::Linear, {{0, 0.4f}});
    x.part = 0;
    x.channel = Channel::X;
    ClipTrack sy = Track(Ease::Linear, {{0, 1.013f}});
    sy.part = 0;
    sy.channel = Channel::ScaleY;
    clip.tracks = {x, sy};
    std::vector<PartPose> pose;
    EvaluatePose(rig, &clip, 0, pose, PoseSteps{1, 0.5f, 0.01f});
    ExpectNear(pose[0].world.Apply({0, 0}), {100, 50}, "0.4 px rounds to no move");
    ExpectNear(pose[1].world.Apply({0, 0}), {100, 50 + 80 * 1.01f}, "the elbow hangs at the stepped scale");
}

} // namespace

// A trailing part points where its parent pointed `lag` seconds earlier and catches up once
// the parent holds still; without a lag it turns with the parent at once.
TEST(EvaluatePose, ATrailingPartFollowsItsParentsTurnLate)
{
    Rig rig = Arm();
    rig.parts[1].lag = 0.25f;
    RigClip clip = Turn(40, 0);   // the upper arm turns 0 -> 40 degrees over 1 s, then holds
    clip.length = 2;
    std::vector<PartPose> pose;
    auto turn = [&](float t) {
        EvaluatePose(rig, &clip, t, pose);
        const Affine& w = pose[1].world;
        return std::atan2(w.b, w.a) * 180.0f / 3.14159265f;
    };
    EXPECT_NEAR(turn(0.5f), 40 * 0.25f, 1e-3f) << "still where the arm was at 0.25 s";
    EXPECT_NEAR(turn(1.0f), 40 * 0.75f, 1e-3f);
    EXPECT_NEAR(turn(1.25f), 40, 1e-3f) << "caught up a lag after the arm stopped";
    EXPECT_NEAR(turn(2.0f), 40, 1e-3f);
    ExpectNear(pose[1].world.Apply({0, 0}), pose[0].world.Apply({0, 80}), "still hangs from the elbow");
    rig.parts[1].lag = 0;
    EXPECT_NEAR(turn(0.5f), 20, 1e-3f);
}

// Half-closed, closed, half-closed after each gap in turn, then again from the first gap.
TEST(RigBlink, FollowsItsGapsOnTheGameClock)
{
    RigBlink b;
    b.part = 0;
    b.open = 0;
    b.frames = {1, 2, 1};
    b.frameSeconds = 0.1f;
    b.gaps = {2, 1};   // a cycle of 3.6 s
    struct Case {
        double at;
        int picture;
    };
    for (Case c : {Case{0.0, -1}, Case{1.99, -1}, Case{2.05, 1}, Case{2.15, 2}, Case{2.25, 1}, Case{2.31, -1},
                   Case{3.35, 1}, Case{3.45, 2}, Case{3.61, -1}, Case{5.65, 1}, Case{-1.0, -1}})
        EXPECT_EQ(b.PictureAt(c.at), c.picture) << c.at << " s";
    EXPECT_NEAR(b.NextChange(0.5), 2.0, 1e-6);
    EXPECT_NEAR(b.NextChange(2.05), 2.1, 1e-6);
    EXPECT_NEAR(b.NextChange(2.31), 3.3, 1e-6);
    EXPECT_NEAR(b.NextChange(3.55), 3.6, 1e-6);
    EXPECT_NEAR(b.NextChange(3.65), 5.6, 1e-6) << "over the cycle's end into the first gap";
    b.phase = 1.5f;
    EXPECT_EQ(b.PictureAt(0.55), 1) << "the phase shifts the whole schedule";
}

// A gap of months puts the edges after it where the clock cannot tell a few nanoseconds
// apart: the next change still lies ahead, so stepping from change to change moves on.
TEST(RigBlink, NextChangeMovesOnFarOnTheClock)
{
    RigBlink b;
    b.part = 0;
    b.frames = {1, 2, 1};
    b.frameSeconds = 0.05f;
    b.gaps = {3.4f, 4e7f, 2.6f};
    double now = 0;
    for (int step = 0; step < 64; ++step) {
        const double next = b.NextChange(now);
        ASSERT_GT(next, now) << "step " << step;
        now = next;
    }
    EXPECT_GT(now, 4e7);
}

// The blink shows only over open eyes (a smile or wide eyes are never blinked over); the
// speech overlay replaces the mouth with the talk clip's shapes and leaves the talk clip alone.
TEST(ApplyOverlays, BlinksOverOpenEyesAndSpeaksOverTheClip)
{
    Rig rig;
    RigPart eyes;
    eyes.name = "eyes";
    eyes.pictures = {{"open", "o.svg", {0, 0, 4, 4}}, {"closed", "c.svg", {0, 0, 4, 4}}, {"happy", "h.svg", {0, 0, 4, 4}}};
    RigPart mouth;
    mouth.name = "mouth";
    mouth.pictures = {{"closed", "m.svg", {0, 0, 4, 4}}, {"open", "mo.svg", {0, 0, 4, 4}}};
    rig.parts = {eyes, mouth};
    rig.blink.part = 0;
    rig.blink.frames = {1};
    rig.blink.gaps = {1};
    rig.blink.frameSeconds = 0.2f;
    RigClip talk;
    talk.name = "talk";
    talk.length = 0.4f;
    ClipTrack speech = Track(Ease::Step, {{0, 1}, {0.2f, 0}});
    speech.part = 1;
    speech.channel = Channel::Picture;
    talk.tracks = {speech};
    rig.clips = {talk};
    RigClip smile;
    smile.name = "smile";

    std::vector<PartPose> pose(2);
    ApplyOverlays(rig, &smile, 1.1, -1, pose);
    EXPECT_EQ(pose[0].picture, 1) << "blinks";
    EXPECT_EQ(pose[1].picture, 0) << "not talking: the clip's mouth";
    pose[0].picture = 2;
    ApplyOverlays(rig, &smile, 1.1, 0.1f, pose);
    EXPECT_EQ(pose[0].picture, 2) << "happy eyes stay happy";
    EXPECT_EQ(pose[1].picture, 1) << "talking: the talk clip's mouth";
    pose = std::vector<PartPose>(2);
    ApplyOverlays(rig, &talk, 0.5, 0.3f, pose);
    EXPECT_EQ(pose[0].picture, 0) << "between blinks";
    EXPECT_EQ(pose[1].picture, 0) << "the talk clip speaks for itself";
}
