// The shipped character rigs: every picture a rig names exists and rasterises, every clip the
// controllers play exists in the rig, and the controllers know every trigger scripts may use.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/anim/rig.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

const char* const kCharacters[] = {"hiyori", "hibiki"};
// The animation trigger list story scripts use (ART.md); isMainTitle is the one flag.
const char* const kTriggers[] = {"isStart", "idle", "talk", "wave", "nod", "surprise", "happy", "think", "sad", "walk", "comfort", "laugh", "pout"};
const char* const kClips[] = {"idle", "walk", "talk", "wave", "nod", "surprise", "happy", "sad", "think", "title", "start", "comfort", "laugh", "pout"};

class CharacterRig : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ClearRigCache();
        Log::Capture log;
        rig = LoadRig(GetParam());
        controller = LoadAnimatorController(std::string("rigs/") + GetParam() + ".controller");
        lines = log.Lines();
    }
    std::shared_ptr<const Rig> rig;
    std::shared_ptr<const AnimatorController> controller;
    std::vector<std::string> lines;
};

TEST_P(CharacterRig, LoadsWithoutAnyLogLine)
{
    ASSERT_TRUE(rig);
    ASSERT_TRUE(controller);
    for (auto& l : lines) ADD_FAILURE() << l;
}

TEST_P(CharacterRig, EveryPictureRasterisesAtItsSize)
{
    ASSERT_TRUE(rig);
    for (const RigPart& part : rig->parts)
        for (const RigPicture& pic : part.pictures) {
            ASSERT_FALSE(pic.box.Empty()) << pic.file;
            std::string path = std::string(HOMESTAY_DATA_DIR) + "/art/" + pic.file;
            SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
            ASSERT_TRUE(rw) << pic.file << " is missing";
            SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, int(pic.box.w), int(pic.box.h));
            SDL_RWclose(rw);
            ASSERT_TRUE(s) << pic.file << ": " << SDL_GetError();
            EXPECT_EQ(s->w, int(std::lround(pic.box.w))) << pic.file;
            // Something is drawn: not every pixel transparent.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            bool any = false;
            for (int y = 0; y < rgba->h && !any; ++y) {
                auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
                for (int x = 0; x < rgba->w && !any; ++x) any = row[x * 4 + 3] != 0;
            }
            EXPECT_TRUE(any) << pic.file << " draws nothing";
            SDL_FreeSurface(rgba);
            SDL_FreeSurface(s);
        }
}

TEST_P(CharacterRig, HasEveryClipAndTheSwapsTheClipsUse)
{
    ASSERT_TRUE(rig);
    for (const char* clip : kClips) EXPECT_TRUE(rig->FindClip(clip)) << GetParam() << " lacks clip " << clip;
    for (const char* part : {"eyes", "mouth"}) {
        int i = rig->FindPart(part);
        ASSERT_GE(i, 0) << part;
        EXPECT_GE(rig->parts[size_t(i)].pictures.size(), 3u) << part << " is a swap group";
    }
}

TEST_P(CharacterRig, ControllerStatesPlayClipsOfTheRigAtTheirLength)
{
    ASSERT_TRUE(rig && controller);
    for (const AnimatorState& state : controller->states) {
        const RigClip* clip = rig->FindClip(state.clip);
        ASSERT_TRUE(clip) << "state " << state.name << " plays missing clip " << state.clip;
        EXPECT_EQ(state.loop, clip->loop) << state.name;
        // A looping state may span several cycles; a one-shot lasts exactly its clip.
        float cycles = state.length / clip->length;
        if (state.loop) EXPECT_NEAR(cycles, std::round(cycles), 1e-3f) << state.name;
        else EXPECT_NEAR(state.length, clip->length, 1e-4f) << state.name;
    }
    EXPECT_EQ(controller->defaultState, "idle");
}

TEST_P(CharacterRig, ControllerKnowsEveryScriptTrigger)
{
    ASSERT_TRUE(controller);
    auto has = [](const std::vector<std::string>& list, const char* name) {
        for (auto& n : list)
            if (n == name) return true;
        return false;
    };
    for (const char* t : kTriggers) EXPECT_TRUE(has(controller->triggers, t)) << "trigger " << t;
    EXPECT_TRUE(has(controller->bools, "isMainTitle"));
}

// The feet stand on the rig origin and the character is the height ART.md gives.
TEST_P(CharacterRig, RestPoseStandsOnTheOriginAtItsHeight)
{
    ASSERT_TRUE(rig);
    std::vector<PartPose> pose;
    EvaluatePose(*rig, nullptr, 0, pose);
    float top = 0, bottom = -1e9f, left = 0, right = 0;
    for (size_t i = 0; i < rig->parts.size(); ++i) {
        Vec2 c[4];
        PartCorners(rig->parts[i], pose[i], c);
        for (Vec2 p : c) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
            left = std::min(left, p.x);
            right = std::max(right, p.x);
        }
    }
    float expected = std::string(GetParam()) == "hiyori" ? 900 : 720;
    EXPECT_NEAR(-top, expected, expected * 0.05f);
    EXPECT_NEAR(bottom, 0, 5) << "pictures end just below the soles";
    EXPECT_NEAR(left + right, 0, 12) << "centred on the feet";
}

// No part jumps between two frames at 60 fps, across a loop's wrap too: a mistyped key (a
// rotation of 400 instead of 40, an offset in the wrong unit) shows up as a jump.
TEST_P(CharacterRig, ClipsMoveSmoothlyFrameToFrame)
{
    ASSERT_TRUE(rig);
    const float kMaxStep = 80;   // px a frame; the fastest arm raise moves the hand about 60
    std::vector<PartPose> a, b;
    for (const RigClip& clip : rig->clips) {
        int frames = int(std::ceil(clip.length * 60)) + (clip.loop ? 60 : 0);
        EvaluatePose(*rig, &clip, 0, a);
        for (int f = 1; f <= frames; ++f) {
            EvaluatePose(*rig, &clip, f / 60.0f, b);
            for (size_t i = 0; i < rig->parts.size(); ++i) {
                Vec2 ca[4], cb[4];
                PartCorners(rig->parts[i], a[i], ca);
                PartCorners(rig->parts[i], b[i], cb);
                for (int k = 0; k < 4; ++k) {
                    Vec2 d = cb[k] - ca[k];
                    float step = std::sqrt(d.x * d.x + d.y * d.y);
                    if (a[i].picture == b[i].picture && step > kMaxStep) {
                        ADD_FAILURE() << clip.name << ": " << rig->parts[i].name << " jumps " << step << " px at "
                                      << f / 60.0f << " s";
                        return;
                    }
                }
            }
            std::swap(a, b);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, CharacterRig, ::testing::ValuesIn(kCharacters));

} // namespace

// Over ten minutes of game time neither character goes long without a blink, and the two never
// blink in step: their eyes are never closed in the same frame.
TEST(CharacterRigs, BlinkOnTheirOwnClocksNeverInStep)
{
    ClearRigCache();
    auto hiyori = LoadRig("hiyori");
    auto hibiki = LoadRig("hibiki");
    ASSERT_TRUE(hiyori && hibiki);
    for (const Rig* r : {hiyori.get(), hibiki.get()}) ASSERT_GE(r->blink.part, 0) << r->name << " has no blink";
    const int closedHiyori = hiyori->parts[size_t(hiyori->blink.part)].FindPicture("closed");
    const int closedHibiki = hibiki->parts[size_t(hibiki->blink.part)].FindPicture("closed");
    double lastHiyori = 0, lastHibiki = 0, longest = 0;
    for (int frame = 0; frame < 60 * 600; ++frame) {
        const double t = frame / 60.0;
        const bool a = hiyori->blink.PictureAt(t) == closedHiyori;
        const bool b = hibiki->blink.PictureAt(t) == closedHibiki;
        ASSERT_FALSE(a && b) << "both blink at " << t << " s";
        if (a) lastHiyori = t;
        if (b) lastHibiki = t;
        longest = std::max({longest, t - lastHiyori, t - lastHibiki});
    }
    EXPECT_LT(longest, 6.0) << "seconds without a blink";
}
