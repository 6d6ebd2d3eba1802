// RigRenderer on a scene object: which clip it plays (from the Animator or its fallbacks), where
// the character stands, mirroring, and what it adds to the draw list.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/rig_renderer.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/texture_cache.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"

using namespace engine;

namespace {

// Two frames' lists differ in what they put on screen: their vertices.
bool DrawsOtherwise(const DrawList& a, const DrawList& b)
{
    return a.vertices.size() != b.vertices.size() ||
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vertex)) != 0;
}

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

TEST_F(RigOnStage, StandingStillChangesItsQuadsOnlyWhenAPartMovesAWholePixel)
{
    RigRenderer* r = Add("hiyori", false);
    Run(0.1f);
    DrawList before, after;
    r->Draw(before, {});
    int framesChanged = 0, partsChanged = 0;
    const int frames = 216;   // one 3.6 s idle loop: breathing, arms, hair and a blink
    for (int f = 0; f < frames; ++f) {
        Run(1.0f / 60);
        after.Clear();
        r->Draw(after, {});
        ASSERT_EQ(after.items.size(), before.items.size());
        int moved = 0;
        for (size_t i = 0; i < after.items.size(); ++i)
            moved += after.items[i].signature != before.items[i].signature;
        framesChanged += moved > 0;
        partsChanged += moved;
        for (const Vertex& v : after.vertices) {
            ASSERT_EQ(v.position.x, std::trunc(v.position.x)) << "frame " << f;
            ASSERT_EQ(v.position.y, std::trunc(v.position.y)) << "frame " << f;
        }
        std::swap(before, after);
    }
    // Exact poses move some corner of some part across a pixel in nearly every frame.
    EXPECT_LT(framesChanged, frames / 2);
    EXPECT_LT(partsChanged, frames * int(before.items.size()) / 10);
    EXPECT_GT(framesChanged, 10) << "the character still breathes and blinks";
}

// The largest distance any drawn corner moved between two frames' quads, over the parts that
// show the same picture in both (a face swap is meant to be instant).
float LargestStep(const DrawList& a, const DrawList& b)
{
    float largest = 0;
    if (a.items.size() != b.items.size()) return 1e9f;
    for (size_t i = 0; i < a.items.size(); ++i) {
        if (a.items[i].texture != b.items[i].texture) continue;
        for (size_t k = 0; k < a.items[i].count; ++k) {
            Vec2 d = b.vertices[b.items[i].first + k].position - a.vertices[a.items[i].first + k].position;
            largest = std::max(largest, std::sqrt(d.x * d.x + d.y * d.y));
        }
    }
    return largest;
}

// A clip changed part-way through a pose (a reaction after an answer, talk starting, idle after a
// one-off) eases the joints over instead of snapping them to the new clip's pose.
TEST_F(RigOnStage, AClipChangedMidPoseEasesOverWithoutAJump)
{
    struct Case {
        const char* rig;
        const char* first;
        float after;
        const char* then;
    };
    const Case cases[] = {
        {"hiyori", "wave", 0.6f, "surprise"}, {"hiyori", "think", 1.5f, "idle"}, {"hiyori", "talk", 0.7f, "happy"},
        {"hibiki", "wave", 0.6f, "sad"},      {"hibiki", "surprise", 0.4f, "talk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rig) + ": " + c.first + " -> " + c.then);
        RigRenderer* r = Add(c.rig, true);
        Run(0.2f);
        animator->SetTrigger(c.first);
        Run(c.after);
        DrawList before, after;
        r->Draw(before, {});
        // Where the new clip alone would have put the parts: the jump a snap shows.
        RigRenderer* snap = Add(c.rig, false);
        snap->clip = c.then;
        snap->holdAt = 1.0f / 60;
        DrawList snapped;
        snap->Draw(snapped, {});
        const float jump = LargestStep(before, snapped);
        EXPECT_GT(jump, 60) << "the poses differ, or the case shows nothing";

        animator->SetTrigger(c.then);
        float largest = 0, own = 0;
        DrawList alone, aloneBefore;
        snap->Draw(aloneBefore, {});
        for (int f = 0; f < 30; ++f) {
            Run(1.0f / 60);
            after.Clear();
            r->Draw(after, {});
            const float step = LargestStep(before, after);
            if (f == 0) {
                EXPECT_LE(step, 3) << "the change itself moves nothing";
            }
            largest = std::max(largest, step);
            std::swap(before, after);
            // The new clip's own speed over the same frames.
            snap->holdAt = r->ClipTime();
            alone.Clear();
            snap->Draw(alone, {});
            if (f > 0) own = std::max(own, LargestStep(aloneBefore, alone));
            std::swap(aloneBefore, alone);
        }
        EXPECT_EQ(r->ClipName(), c.then);
        // A snap moves a hand by the whole jump in one frame; eased over, no frame takes more
        // than a fifth of it on top of the clip's own motion.
        EXPECT_LE(largest, own + jump / 5) << "a joint jumped while the pose eased over";
        scene.Destroy(&r->Object());
        scene.Destroy(&snap->Object());
        Run(1.0f / 60);
    }
}

// Fading (entering, leaving) the character is one picture: every pixel is the fully shown
// character's, mixed with what is behind by the fade's alpha. Parts faded one by one would let
// the face show through the hair and the body through the arms where they overlap.
TEST_F(RigOnStage, AFadingCharacterIsDrawnAsOnePicture)
{
    {
        Scene::BuildScope build(scene);
        SceneObject* night = scene.CreateObject("Night");
        night->Transform().TopLeft(0, 0, 1920, 1080);
        night->AddComponent<Image>()->color = Color::Hex(0x000000);
    }
    RigRenderer* r = Add("hiyori", false);
    AlphaGroup* group = r->Object().AddComponent<AlphaGroup>();
    std::unique_ptr<Renderer> renderer = Renderer::Headless();
    ASSERT_TRUE(renderer);
    Run(0.1f);
    const Rect b = r->Bounds();
    const int x0 = int(b.x) + 2, y0 = int(b.y) + 2, w = int(b.w) - 4, h = int(b.h) - 4;
    auto shoot = [&] {
        renderer->Invalidate();
        renderer->DrawScene(scene);
        std::vector<Color> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels.push_back(renderer->PixelAt(x0 + x, y0 + y));
        return pixels;
    };
    const std::vector<Color> full = shoot();
    group->alpha = 0.5f;
    const std::vector<Color> half = shoot();
    EXPECT_EQ(renderer->LastList().items.size(), 2u) << "the night and one picture of the character";
    // Outlines may land a pixel aside (the picture is drawn by our rasteriser, not SDL's blit).
    auto matches = [&](int x, int y) {
        const Color got = half[size_t(y * w + x)];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = std::clamp(x + dx, 0, w - 1), ny = std::clamp(y + dy, 0, h - 1);
                const Color want = full[size_t(ny * w + nx)];
                if (std::max({std::abs(want.r / 2 - got.r), std::abs(want.g / 2 - got.g),
                              std::abs(want.b / 2 - got.b)}) <= 3)
                    return true;
            }
        return false;
    };
    int off = 0, looked = 0;
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 3, ++looked) off += !matches(x, y);
    EXPECT_LT(off, looked / 500) << off << " of " << looked << " pixels show another part through";

    // Shown fully again, it is its parts once more.
    group->alpha = 1;
    shoot();
    EXPECT_EQ(renderer->LastList().items.size(), 1 + r->Loaded()->parts.size());
}

// An offset moves the drawing, not the object: bounds and pivots follow it, the object's point
// does not. A fading rig that only slides keeps its one picture and draws it at the new place.
TEST_F(RigOnStage, AnOffsetSlidesTheDrawingAndAFadingPictureMovesWithIt)
{
    {
        Scene::BuildScope build(scene);
        SceneObject* night = scene.CreateObject("Night");
        night->Transform().TopLeft(0, 0, 1920, 1080);
        night->AddComponent<Image>()->color = Color::Hex(0x000000);
    }
    RigRenderer* r = Add("hiyori", false, {900, 1040});
    r->clip = "idle";
    r->holdAt = 0.5f;   // one still pose throughout
    AlphaGroup* group = r->Object().AddComponent<AlphaGroup>();
    group->alpha = 0.5f;
    std::unique_ptr<Renderer> renderer = Renderer::Headless();
    ASSERT_TRUE(renderer);
    Run(0.1f);
    const Rect at = r->Bounds();
    const Vec2 head = *r->PartPivot("head");
    constexpr float kSlide = 30;
    r->offset = {kSlide, 0};
    EXPECT_EQ(r->Object().Transform().WorldPosition(), (Vec2{900, 1040}));
    EXPECT_FLOAT_EQ(r->Bounds().x, at.x + kSlide);
    EXPECT_FLOAT_EQ(r->PartPivot("head")->x, head.x + kSlide);

    const int x0 = int(at.x), y0 = int(at.y), w = int(at.w), h = int(at.h);
    auto shoot = [&](int dx) {
        renderer->Invalidate();
        renderer->DrawScene(scene);
        std::vector<Color> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels.push_back(renderer->PixelAt(x0 + dx + x, y0 + y));
        return pixels;
    };
    const std::vector<Color> aside = shoot(int(kSlide));
    ASSERT_EQ(renderer->LastList().items.size(), 2u);
    const Texture* picture = renderer->LastList().items[1].texture;
    const uint64_t version = picture->Version();
    r->offset = {};
    const std::vector<Color> home = shoot(0);
    ASSERT_EQ(renderer->LastList().items.size(), 2u);
    EXPECT_EQ(renderer->LastList().items[1].texture, picture);
    EXPECT_EQ(picture->Version(), version) << "only moved: not drawn again";
    EXPECT_TRUE(home == aside) << "the same picture, at the object's point";
}

// A loop that sleeps until NextWake must never miss a drawn change: every frame that draws
// something else comes at or after the wake the frame before it named. Standing, the moving
// parts step on the 15 Hz grid of game time; only picture swaps (the blink) fall between.
TEST_F(RigOnStage, NextWakeIsNeverLaterThanTheNextDrawnChange)
{
    RigRenderer* r = Add("hiyori", true);
    Run(0.1f);
    DrawList before, after;
    r->Draw(before, {});
    double due = r->NextWake();
    int changes = 0, offGrid = 0, sleptFrames = 0;
    const int frames = 2 * 216;   // two idle loops
    for (int f = 0; f < frames; ++f) {
        Run(1.0f / 60);
        after.Clear();
        r->Draw(after, {});
        const bool changed = DrawsOtherwise(after, before);
        if (changed) {
            ++changes;
            EXPECT_GE(Time::Now(), due - 1e-6) << "frame " << frame << " changed before the wake it was told";
            offGrid += frame % 4 != 0;
        } else if (Time::Now() < due - 1e-6) {
            ++sleptFrames;
        }
        due = r->NextWake();
        EXPECT_GT(due, Time::Now()) << "frame " << frame;
        std::swap(before, after);
    }
    EXPECT_GT(changes, 10) << "the character still breathes and blinks";
    EXPECT_LE(changes, frames / 4) << "at most one change on each 15 Hz step";
    EXPECT_LE(offGrid, 8) << "only the blinks' picture swaps come between the steps";
    EXPECT_GT(sleptFrames, frames / 2) << "most frames need not run at all";
}

// NextWake keeps its answer between frames: a trigger that changes the clip, or the character
// stepping aside, must not leave it with the answer of the pose before.
TEST_F(RigOnStage, NextWakeFollowsAClipChangedByATriggerAndAMove)
{
    RigRenderer* r = Add("hiyori", true);
    Run(0.1f);
    DrawList before, after;
    r->Draw(before, {});
    double due = r->NextWake();
    int late = 0, farWakes = 0;
    for (int f = 0; f < 300; ++f) {
        if (f == 40) animator->SetTrigger("wave");
        if (f == 150) animator->SetTrigger("nod");
        if (f == 230) {
            r->scale *= 0.8f;
            r->Object().Transform().anchoredPosition.x -= 200;
        }
        // A frame after an outside change draws it whatever the wake said.
        const bool told = f != 40 && f != 150 && f != 230;
        Run(1.0f / 60);
        after.Clear();
        r->Draw(after, {});
        const bool changed = DrawsOtherwise(after, before);
        if (changed && told && Time::Now() < due - 1e-6) ++late;
        due = r->NextWake();
        farWakes += due > Time::Now() + 1.5 / 60;
        std::swap(before, after);
    }
    EXPECT_EQ(late, 0) << "frames that drew a change before the wake named the frame before";
    EXPECT_GT(farWakes, 100) << "standing, it still sleeps through frames";
}

// Between two blinks a standing character's half-open and closed eyes go undrawn for longer than
// the cache keeps an idle picture: they stay while the character is shown instead of being let go
// and made again at every blink, and once it is gone they go as any idle picture does.
TEST_F(RigOnStage, ItsBlinkPicturesStayBetweenBlinksAndGoWithIt)
{
    RigRenderer* r = Add("hiyori", true);
    TextureCache& cache = TextureCache::Instance();
    cache.SetLimits(96u << 20, 2.0);
    auto made = [&] {
        TextureCacheStats s = cache.Stats();
        return s.rasterised + s.decoded;
    };
    DrawList list;
    auto frames = [&](double seconds, bool drawn) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            Run(1.0f / 60);
            list.Clear();
            if (drawn) r->Draw(list, {});
            cache.Trim(Time::Now());
        }
    };
    frames(8, true);   // a few blinks: each picture it shows has been made
    const uint64_t before = made();
    frames(20, true);
    EXPECT_EQ(made(), before) << "pictures made again while the character stood";
    EXPECT_EQ(cache.Stats().released, 0u);
    frames(3, false);
    EXPECT_EQ(cache.Stats().textures, 0u) << "not drawn any more: all of it goes";
}

// Behind a curtain over the whole canvas nothing of a breathing character shows: it names no
// wake until a drawn frame has it in sight again.
TEST_F(RigOnStage, BehindAnOpaqueCurtainItWaitsForNothing)
{
    RigRenderer* r = Add("hiyori", true);
    SceneObject* curtain = nullptr;
    {
        Scene::BuildScope build(scene);
        curtain = scene.CreateObject("Curtain");
        curtain->Transform().TopLeft(0, 0, 1920, 1080);
        curtain->AddComponent<Image>()->color = Color::Hex(0x3B3340);
    }
    Run(0.1f);
    DrawList list;
    BuildDrawList(scene, list);
    EXPECT_EQ(r->NextWake(), Component::kNoWake);

    curtain->GetComponent<Image>()->color = Color::Hex(0x3B3340, 200);   // now it shows through
    BuildDrawList(scene, list);
    EXPECT_LT(r->NextWake(), Time::Now() + 0.51);

    curtain->SetActive(false);
    curtain->GetComponent<Image>()->color = Color::Hex(0x3B3340);
    BuildDrawList(scene, list);
    EXPECT_LT(r->NextWake(), Time::Now() + 0.51) << "the curtain is gone";
}

// The rig draws corners truncated to whole pixels because SDL's software triangles start from
// them: a turned picture at any fraction of a pixel must come out exactly as at the truncated
// corners. If an SDL update draws sub-pixel corners, this fails and the snap has to go.
TEST(RigCorners, SoftwareTrianglesDrawTruncatedCornersAsIs)
{
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 160, 160, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(sdl) << SDL_GetError();
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 64, 96, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x)
            static_cast<Uint32*>(picture->pixels)[y * picture->w + x] = Uint32(x * 4) | Uint32(y * 2) << 8 |
                                                                        Uint32((x ^ y) * 3 & 255) << 16 |
                                                                        Uint32(128 + (x + y) % 128) << 24;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl, picture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    auto draw = [&](float dx, float dy, float degrees, bool truncate) {
        SDL_SetRenderDrawColor(sdl, 20, 40, 60, 255);
        SDL_RenderClear(sdl);
        float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
        const float px[4] = {-32, 32, 32, -32}, py[4] = {-48, -48, 48, 48}, u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
        SDL_Vertex q[4];
        for (int i = 0; i < 4; ++i) {
            float x = 80 + dx + c * px[i] - s * py[i], y = 80 + dy + s * px[i] + c * py[i];
            if (truncate) x = std::trunc(x), y = std::trunc(y);
            q[i] = {{x, y}, {255, 255, 255, 230}, {u[i], v[i]}};
        }
        const SDL_Vertex tri[6] = {q[0], q[1], q[2], q[2], q[3], q[0]};
        SDL_RenderGeometry(sdl, texture, tri, 6, nullptr, 0);
        SDL_RenderFlush(sdl);
        const auto* p = static_cast<const Uint32*>(target->pixels);
        return std::vector<Uint32>(p, p + target->w * target->h);
    };
    for (float degrees : {0.0f, 3.3f, -17.0f, 41.0f})
        for (float dx : {0.0f, 0.25f, 0.5f, 0.99f}) {
            float dy = 0.6f - dx;
            EXPECT_EQ(draw(dx, dy, degrees, false), draw(dx, dy, degrees, true))
                << degrees << " degrees, moved by " << dx << "," << dy;
        }
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(picture);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

} // namespace
