/*
 * Checks a picture cache that turns SVG and PNG files into textures, the renderer that draws from
 * it, and a reader that takes an SVG's natural size from its text. Most tests share one
 * process-wide cache and compare its counters with absolute numbers, so they depend on starting
 * from an empty one. Time is set by hand through BeginFrame, and Trim both ends a round of drawing
 * and lets textures go, which makes the order of Get, BeginFrame and Trim part of what is tested.
 * The threaded cases call WaitIdle before reading counters that background work can still change.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/render/svg_size.h"
#include "engine/render/texture_cache.h"
#include "render_helpers.h"

using namespace engine;

namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    // The clock goes back before every test because the idle cases count seconds from frame time
    // 0.
    void SetUp() override
    {
        render_test::UseFixtures();
        Time::Reset();
    }
    // The cache instance outlives the fixture object, so what a test loaded has to be dropped here
    // or the next one would inherit it.
    void TearDown() override { cache.Clear(); }
    TextureCache& cache = TextureCache::Instance();
};

TEST_F(TextureCacheTest, SvgIsRasterisedOncePerDrawnSize)
{
    Texture* small = cache.Get("tiny.svg", 40, 20);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->Width(), 40);
    EXPECT_EQ(small->Height(), 20);
    Texture* large = cache.Get("tiny.svg", 80, 40);
    ASSERT_NE(large, nullptr);
    EXPECT_NE(small, large);
    EXPECT_EQ(large->Width(), 80);
    EXPECT_EQ(cache.Stats().rasterised, 2u);
    EXPECT_EQ(cache.Stats().textures, 2u);

    // Pointer equality shows that the texture itself is reused, which a comparison of sizes could
    // not tell.
    for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(cache.Get("tiny.svg", 40, 20), small);
    EXPECT_EQ(cache.Stats().rasterised, 2u) << "same size again must not rasterise";
}

TEST_F(TextureCacheTest, StretchedSvgGetsAtLeastTheDrawnResolutionOnBothAxes)
{
    // 20x10 drawn at 40x40: SDL_image alone would give 40x20 and blur it vertically.
    Texture* t = cache.Get("tiny.svg", 40, 40);
    // The draw needs a scale of 2 across and 4 down. The larger one is applied to both axes to
    // keep the proportions, so 20x10 becomes 80x40.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), 80);
    EXPECT_EQ(t->Height(), 40);
}

TEST_F(TextureCacheTest, PngIsDecodedOnceAtItsOwnSize)
{
    // The requested size plays no part for a PNG: the 600x300 and the 10x10 lookups share one 6x3
    // texture, hence a single decode.
    Texture* a = cache.Get("sky.png", 600, 300);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Width(), 6);
    EXPECT_EQ(a->Height(), 3);
    EXPECT_EQ(cache.Get("sky.png", 10, 10), a);
    EXPECT_EQ(cache.Stats().decoded, 1u);
    // A missing size falls back to a zero vector, so it fails the comparison instead of reading an
    // empty optional.
    EXPECT_EQ(cache.NaturalSize("sky.png").value_or(Vec2{}), (Vec2{6, 3}));
}

// The reason is a fragment looked for inside the log line, not the whole line.
struct BadFile { const char* name; const char* reason; };

class BadPicture : public TextureCacheTest, public ::testing::WithParamInterface<BadFile> {};

// Six lookups at two sizes, one preload and one size query must together leave one log line and
// one failure, so the failure has to be remembered per file and not per size.
TEST_P(BadPicture, LogsOneLineNamingTheFileAndNeverRetries)
{
    const BadFile& c = GetParam();
    Log::Capture log;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(cache.Get(c.name, 100, 50), nullptr);
        EXPECT_EQ(cache.Get(c.name, 200, 100), nullptr);   // another size is the same file
    }
    cache.Preload(c.name, 300, 150);
    // Waits so that a second line logged by the background work would already be in the capture
    // when it is read.
    cache.WaitIdle();
    EXPECT_FALSE(cache.NaturalSize(c.name).has_value());
    std::vector<std::string> lines = log.Lines();
    // Asserted rather than expected, because the checks below index the first line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(std::string("fixtures/") + c.name), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    EXPECT_EQ(cache.Stats().failed, 1u);
    EXPECT_EQ(cache.Stats().textures, 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, BadPicture, ::testing::Values(
    BadFile{"missing.svg", "file not found"},
    BadFile{"broken.svg", "no <svg> element with a width"},
    BadFile{"not_a_picture.png", "cannot load picture: "},
    BadFile{"ui/missing.png", "file not found"}));

// A picture file cut short (a damaged install) draws what is before the cut and says so once,
// at every size it is drawn at; a whole one says nothing.
TEST_F(TextureCacheTest, CutOffSvgDrawsWhatItHasAndLogsOneLineNamingIt)
{
    // The capture has to exist before the first lookup, since the warning is given once. The whole
    // picture drawn in the same loop must add no line of its own.
    Log::Capture log;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_NE(cache.Get("cut_off.svg", 40, 20), nullptr);
        EXPECT_NE(cache.Get("cut_off.svg", 80, 40), nullptr);
        EXPECT_NE(cache.Get("tiny.svg", 40, 20), nullptr);
    }
    std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("fixtures/cut_off.svg"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("cut off"), std::string::npos) << lines[0];
    // A damaged file that still draws does not count as failed, unlike the files in the BadPicture
    // cases.
    EXPECT_EQ(cache.Stats().failed, 0u);
}

TEST_F(TextureCacheTest, BrokenPictureDrawsNothingAndTheFrameGoesOn)
{
    Log::Capture log;
    auto renderer = Renderer::Headless();
    Scene scene;
    render_test::AddImage(scene, "Back", {0, 0, 1920, 1080}, Color::Hex(0x00ff00));
    render_test::AddImage(scene, "Broken", {10, 10, 100, 100}, Color::White())->picture = "broken.svg";
    ASSERT_TRUE(renderer->DrawScene(scene));
    // Nothing changed since the first draw, so the second one reports no new drawing. A broken
    // picture must not keep the scene redrawing.
    EXPECT_FALSE(renderer->DrawScene(scene));
    EXPECT_EQ(renderer->LastList().items.size(), 1u);
    // The point (50, 50) lies inside the broken image's rectangle, so green there proves that the
    // picture left the background untouched.
    EXPECT_COLOR_NEAR(renderer->PixelAt(50, 50), Color::Hex(0x00ff00));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(TextureCacheTest, APictureUnderAnOpaqueFullScreenOneIsNeverDecoded)
{
    auto renderer = Renderer::Headless();
    Scene scene;
    Image* under = render_test::AddImage(scene, "Under", {0, 0, 1920, 1080}, Color::White());
    under->picture = "sky.png";
    Image* over = render_test::AddImage(scene, "Over", {0, 0, 1920, 1080}, Color::White());
    over->picture = "tiny.svg";
    ASSERT_TRUE(renderer->DrawScene(scene));
    // Both images cover the full canvas and the upper one is opaque, so the lower one is dropped
    // before its file is touched.
    EXPECT_EQ(cache.Stats().decoded, 0u) << "hidden under the opaque picture";
    EXPECT_EQ(cache.Stats().textures, 1u);
    EXPECT_EQ(renderer->LastList().items.size(), 1u);
    EXPECT_TRUE(under->Covered());
    EXPECT_COLOR_NEAR(renderer->PixelAt(50, 50), Color::Hex(0xff0000));

    // Seen through the one above: decoded and drawn under it.
    over->color = Color{255, 255, 255, 128};
    // With alpha 128 the upper picture lets the lower one through, so the same scene now needs
    // both items.
    ASSERT_TRUE(renderer->DrawScene(scene));
    EXPECT_EQ(cache.Stats().decoded, 1u);
    EXPECT_EQ(renderer->LastList().items.size(), 2u);
    EXPECT_FALSE(under->Covered());
    // Nothing above: drawn alone.
    over->Object().SetActive(false);
    ASSERT_TRUE(renderer->DrawScene(scene));
    ASSERT_EQ(renderer->LastList().items.size(), 1u);
    // Size 0x0 is enough to find the drawn texture, as a PNG has one entry whatever size is asked
    // for.
    EXPECT_EQ(renderer->LastList().items[0].texture, cache.Get("sky.png", 0, 0));
}

TEST_F(TextureCacheTest, IdleTexturesAreReleasedAfterTheirTime)
{
    // The budget is 96 MiB, far above these small pictures, so the 10 second idle limit is what
    // decides here.
    cache.SetLimits(96u << 20, 10.0);
    Time::BeginFrame(0);
    ASSERT_NE(cache.Get("tiny.svg", 20, 10), nullptr);
    ASSERT_NE(cache.Get("sky.png", 0, 0), nullptr);
    cache.Trim(0);
    // The PNG was last drawn at 0: at 8 it is within the limit, at 12 it is past it and goes. The
    // SVG is never idle for more than 4 seconds.
    for (double t : {4.0, 8.0, 12.0}) {   // only the SVG keeps being drawn
        Time::BeginFrame(t);
        cache.Get("tiny.svg", 20, 10);
        cache.Trim(t);
    }
    EXPECT_EQ(cache.Stats().textures, 1u);
    EXPECT_EQ(cache.Stats().released, 1u);
    EXPECT_EQ(cache.Stats().decoded, 1u);
    Time::BeginFrame(13);
    ASSERT_NE(cache.Get("sky.png", 0, 0), nullptr) << "a released picture loads again when drawn";
    // Counters add up over the cache's life and a release takes nothing off, so loading again
    // makes it 2.
    EXPECT_EQ(cache.Stats().decoded, 2u);
}

TEST_F(TextureCacheTest, BudgetDropsTheLeastRecentlyDrawnButNeverOneOnScreen)
{
    // Four bytes a pixel give 12800, and the budget of two and a half such textures is 32000. The
    // 82x41 raster takes 13448, so three textures exceed the budget and two fit.
    const size_t one = 80 * 40 * 4;
    cache.SetLimits(one * 2 + one / 2, 1000.0);   // room for two of the three
    Time::BeginFrame(1);
    cache.Get("tiny.svg", 80, 40);
    cache.Trim(1);
    Time::BeginFrame(2);
    cache.Get("tiny.svg", 81, 40);   // 81x40 rounds to the same bytes within a few hundred
    cache.Trim(2);
    Time::BeginFrame(3);
    cache.Get("tiny.svg", 82, 41);
    cache.Trim(3);
    EXPECT_EQ(cache.Stats().textures, 2u);
    EXPECT_EQ(cache.Stats().released, 1u);
    EXPECT_LE(cache.Stats().bytes, one * 2 + one / 2);
    EXPECT_EQ(cache.Stats().rasterised, 3u);
    // The kept size is asked for first. Asking for the dropped one rasterises it again and raises
    // the counter that this check reads.
    cache.Get("tiny.svg", 81, 40);
    EXPECT_EQ(cache.Stats().rasterised, 3u) << "the newer one stayed";
    cache.Get("tiny.svg", 80, 40);
    EXPECT_EQ(cache.Stats().rasterised, 4u) << "the oldest one went";

    // A budget smaller than what one frame shows keeps what the frame shows.
    cache.Trim(3);
    // One byte is less than any texture needs, so the next Trim lets go of all but the 80x40
    // raster drawn after the previous Trim. That earlier Trim closed the round in which the other
    // sizes were used.
    cache.SetLimits(1, 1000.0);
    Time::BeginFrame(4);
    cache.Get("tiny.svg", 80, 40);
    cache.Trim(4);
    EXPECT_EQ(cache.Stats().textures, 1u);
}

// A handle stands for its last lookup only while that entry is still the one the cache holds:
// whatever happened in between, a lookup through it finds what a plain Get finds.
TEST_F(TextureCacheTest, AHandleFindsWhatAPlainGetFindsAfterEveryDropAndChange)
{
    cache.SetLimits(96u << 20, 10.0);
    TextureHandle handle;
    Time::BeginFrame(0);
    Texture* first = cache.Get(handle, "tiny.svg", 40, 20);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.Get(handle, "tiny.svg", 40, 20), first);
    cache.Trim(0);
    // Drawn through the handle every frame: it counts as drawn and is never let go.
    for (double t = 4; t <= 40; t += 4) {
        // Ten frames, 4 seconds apart, reach well past the 10 second limit. If a hit through the
        // handle did not count as drawing, the texture would be released at 12.
        Time::BeginFrame(t);
        EXPECT_EQ(cache.Get(handle, "tiny.svg", 40, 20), first);
        cache.Trim(t);
    }
    EXPECT_EQ(cache.Stats().released, 0u);
    EXPECT_EQ(cache.Stats().rasterised, 1u);

    // One row of the table: look up through the handle, run the action in between, then look up
    // the same picture again.
    struct Step {
        const char* what;
        std::function<void()> between;
        const char* name;
        int w, h;
        bool drops;   // the picture is let go in between
    };
    const std::vector<Step> steps = {
        // Each Trim first ends the round that drew it (one drawn this round is never let go).
        {"released as idle", [&] { Time::BeginFrame(60); cache.Trim(60); cache.Trim(60); }, "tiny.svg", 40, 20, true},
        {"dropped over budget",
         [&] {
             // Time stays at 60 and the idle limit is raised, so only the one-byte budget can drop
             // the picture. The normal limits are put back for the steps that follow.
             cache.Trim(60);
             cache.SetLimits(1, 1000.0);
             cache.Trim(60);
             cache.SetLimits(96u << 20, 10.0);
         },
         "tiny.svg", 40, 20, true},
        {"another size", [] {}, "tiny.svg", 80, 40, false},
        {"another picture", [] {}, "sky.png", 0, 0, false},
        {"the cache cleared", [&] { render_test::UseFixtures(); }, "sky.png", 0, 0, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        cache.Get(handle, step.name, step.w, step.h);
        // Taken after the first lookup and before the action, so the rise checked below comes from
        // the action alone.
        const uint64_t released = cache.Stats().released;
        step.between();
        if (step.drops) {
            EXPECT_GT(cache.Stats().released, released);
        }
        // The handle is asked before the plain Get, so it has to notice a dropped entry and load
        // it again by itself.
        Texture* through = cache.Get(handle, step.name, step.w, step.h);
        ASSERT_NE(through, nullptr);
        EXPECT_EQ(through, cache.Get(step.name, step.w, step.h));
        // Compared as std::string because comparing two char pointers would compare addresses. The
        // PNG is left out since its width does not follow the requested size.
        if (std::string(step.name) == "tiny.svg") {
            EXPECT_EQ(through->Width(), step.w);
        }
    }
    // A picture that fails after the handle found another size of it is refused like a plain Get.
    EXPECT_EQ(cache.Get(handle, "broken.svg", 10, 10), nullptr);
    EXPECT_EQ(cache.Get(handle, "broken.svg", 10, 10), nullptr);
}

// Two caches may stand at the same count of changes: a handle from one never finds in the other.
TEST_F(TextureCacheTest, AHandleFromAnotherCacheLooksUpAfresh)
{
    TextureCache a, b;
    // Both caches read the same folder and take the same steps, so nothing but their identity
    // tells them apart.
    for (TextureCache* c : {&a, &b}) c->SetRoots({{HOMESTAY_TEST_DIR "/engine/fixtures", "fixtures"}});
    TextureHandle handle;
    Texture* inA = a.Get(handle, "tiny.svg", 40, 20);
    ASSERT_NE(inA, nullptr);
    Texture* inB = b.Get(handle, "tiny.svg", 40, 20);
    ASSERT_NE(inB, nullptr);
    EXPECT_NE(inA, inB);
    // The handle arrives holding a's texture. A raster counted in b proves that b did its own
    // lookup instead of handing that texture back.
    EXPECT_EQ(b.Stats().rasterised, 1u);
}

TEST_F(TextureCacheTest, ASlicedHandleFollowsTheBordersTheTintAndARelease)
{
    const float border[4] = {4, 4, 4, 4};
    const float wider[4] = {6, 4, 6, 4};
    TextureHandle handle;
    Time::BeginFrame(0);
    Texture* panel = cache.GetSliced(handle, "nine.svg", 100, 60, border, Color::White(), false);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(cache.GetSliced(handle, "nine.svg", 100, 60, border, Color::White(), false), panel);
    // Only the tint differs from the lookup before, and further down only the borders do, so each
    // is shown to be part of what the handle must match.
    Texture* tinted = cache.GetSliced(handle, "nine.svg", 100, 60, border, Color::Hex(0x808080), false);
    EXPECT_EQ(tinted, cache.GetSliced("nine.svg", 100, 60, border, Color::Hex(0x808080), false));
    EXPECT_NE(tinted, panel);
    Texture* wide = cache.GetSliced(handle, "nine.svg", 100, 60, wider, Color::Hex(0x808080), false);
    EXPECT_EQ(wide, cache.GetSliced("nine.svg", 100, 60, wider, Color::Hex(0x808080), false));
    EXPECT_NE(wide, tinted);
    Time::BeginFrame(60);
    // The first Trim closes the round that drew the panels and the second can then release them.
    // No limits are set here, so the test counts on those in force letting go of textures last
    // drawn 60 seconds earlier.
    cache.Trim(60);
    cache.Trim(60);
    EXPECT_EQ(cache.Stats().textures, 0u);
    Texture* again = cache.GetSliced(handle, "nine.svg", 100, 60, wider, Color::Hex(0x808080), false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, cache.GetSliced("nine.svg", 100, 60, wider, Color::Hex(0x808080), false));
}

TEST_F(TextureCacheTest, PreloadFromManyThreadsRastersEachPictureOnce)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([this] {
            // Four threads with 20 rounds of three requests make 240 preloads, which must end in
            // two rasters and one decode.
            for (int round = 0; round < 20; ++round) {
                cache.Preload("busy.svg", 960, 540);
                cache.Preload("tiny.svg", 40, 20);
                cache.Preload("sky.png", 0, 0);
            }
        });
    // The main thread keeps drawing meanwhile: nothing or the finished picture, never a torn one.
    Texture* seen = nullptr;
    // Stops at the first hit. The picture may not be ready within 200 frames, so a null result is
    // accepted and the later comparison is conditional.
    for (int frame = 0; frame < 200 && !seen; ++frame) {
        seen = cache.Get("busy.svg", 960, 540);
        cache.Trim(0);
        cache.Stats();
        std::this_thread::yield();
    }
    // Joined before WaitIdle, otherwise a thread could queue more work after the wait had
    // returned.
    for (auto& t : threads) t.join();
    cache.WaitIdle();
    EXPECT_EQ(cache.Stats().pending, 0u);

    Texture* busy = cache.Get("busy.svg", 960, 540);
    ASSERT_NE(busy, nullptr);
    if (seen) {
        EXPECT_EQ(seen, busy);
    }
    EXPECT_EQ(busy->Width(), 960);
    EXPECT_EQ(busy->Height(), 540);
    EXPECT_NE(cache.Get("tiny.svg", 40, 20), nullptr);
    EXPECT_EQ(cache.Stats().rasterised, 2u);
    EXPECT_EQ(cache.Stats().decoded, 1u);
}

TEST_F(TextureCacheTest, PreloadedPictureShowsOnTheFrameAfterItArrives)
{
    auto renderer = Renderer::Headless();
    Scene scene;
    render_test::AddImage(scene, "Back", {0, 0, 1920, 1080}, Color::Black());
    Image* bg = render_test::AddImage(scene, "Picture", {0, 0, 1920, 1080}, Color::White());
    bg->picture = "busy.svg";
    cache.Preload("busy.svg", 1920, 1080);
    // The result is ignored because the background may or may not have arrived by now.
    renderer->DrawScene(scene);   // the title's first frame: no waiting for the background
    cache.WaitIdle();
    bool drew = renderer->DrawScene(scene);
    size_t items = renderer->LastList().items.size();
    EXPECT_EQ(items, 2u);
    // If the picture was already there for the first draw, the second has nothing to change and
    // returns false. When it does draw, the whole canvas must be marked dirty.
    if (drew) {
        EXPECT_EQ(renderer->LastDirty(), (Rect{0, 0, 1920, 1080}));
    }
    // Drawn 1:1, so the canvas shows the raster's own pixels (made again here: the cache's
    // texture gave its pixels to the renderer).
    ASSERT_NE(cache.Get("busy.svg", 1920, 1080), nullptr);
    SDL_RWops* rw = SDL_RWFromFile(HOMESTAY_TEST_DIR "/engine/fixtures/busy.svg", "rb");
    SDL_Surface* raster = IMG_LoadSizedSVG_RW(rw, 1920, 1080);
    // The sized SVG loader leaves the stream open, so it is closed here.
    SDL_RWclose(rw);
    ASSERT_NE(raster, nullptr);
    // RGBA32 fixes the byte order as red, green, blue, alpha on any machine, which the indexing of
    // p below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raster, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raster);
    for (int xy : {2, 500, 1000}) {
        // Rows are stepped by pitch, as they may be padded. With a pitch of 7680, the point (2, 2)
        // is at byte 2 * 7680 + 2 * 4 = 15368.
        const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + xy * rgba->pitch + xy * 4;
        EXPECT_COLOR_NEAR(renderer->PixelAt(xy, xy), (Color{p[0], p[1], p[2], 255}));
    }
    SDL_FreeSurface(rgba);
    // The preload, both draws and the lookup above share one raster. The direct SDL load bypasses
    // the cache and is not counted.
    EXPECT_EQ(cache.Stats().rasterised, 1u);
}

TEST_F(TextureCacheTest, ClearWaitsForTheWorkerAndForgetsEverything)
{
    cache.Preload("busy.svg", 1920, 1080);
    cache.Get("broken.svg", 10, 10);
    // Called without WaitIdle, so the large raster may still be queued or under way. Work
    // finishing late must not put a texture back.
    cache.Clear();
    TextureCacheStats s = cache.Stats();
    EXPECT_EQ(s.textures + s.pending + s.failed, 0u);
}

// A width of 0 marks text from which no size may be read.
struct SvgSizeCase { const char* text; float w, h; };

class SvgSize : public ::testing::TestWithParam<SvgSizeCase> {};

TEST_P(SvgSize, ReadsTheRootElement)
{
    const SvgSizeCase& c = GetParam();
    std::optional<Vec2> size = SvgNaturalSize(c.text);
    if (c.w == 0) {
        EXPECT_FALSE(size.has_value());
        return;
    }
    ASSERT_TRUE(size.has_value());
    EXPECT_FLOAT_EQ(size->x, c.w);
    EXPECT_FLOAT_EQ(size->y, c.h);
}

// Width and height win over the viewBox, and a missing one follows its proportions: 200 * 50 / 100
// = 100 and 40 * 30 / 60 = 20. An inch is 96 pixels, stroke-width must not be taken for width, and
// a zero-wide box, another element or an unclosed tag gives no size.
INSTANTIATE_TEST_SUITE_P(Cases, SvgSize, ::testing::Values(
    SvgSizeCase{R"(<svg width="20" height="10">)", 20, 10},
    SvgSizeCase{R"(<?xml version="1.0"?><svg xmlns="x" viewBox="0 0 1920 1080">)", 1920, 1080},
    SvgSizeCase{R"(<svg width="96px" height="1in" viewBox="0 0 5 5">)", 96, 96},
    SvgSizeCase{R"(<svg width="200" viewBox="0,0,100,50">)", 200, 100},       // height from the box
    SvgSizeCase{R"(<svg stroke-width="3" width="100%" viewBox="0 0 30 30">)", 30, 30},   // % ignored
    SvgSizeCase{R"(<svg height='40' viewBox='0 0 30 60'>)", 20, 40},
    SvgSizeCase{R"(<svg viewBox="0 0 0 10">)", 0, 0},
    SvgSizeCase{R"(<rect width="5" height="5"/>)", 0, 0},
    SvgSizeCase{R"(<svg width="5" height="5")", 0, 0}));                     // never closed

} // namespace
