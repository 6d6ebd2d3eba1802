// How the texture cache holds pictures once the renderer has them: one copy of the pixels, made
// again when the renderer that had them is gone; big rasters off the frame when asked; and a
// picture tweened in size rasterised in steps, then once at the size it stops at.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/image.h"
#include "render_helpers.h"

using namespace engine;

namespace {

class CacheMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        render_test::UseFixtures();
        Time::Reset();
    }
    void TearDown() override
    {
        cache.SetAsyncFrom(0);
        cache.Clear();
    }
    TextureCache& cache = TextureCache::Instance();
};

TEST_F(CacheMemory, DrawnPictureIsHeldOnceAndMadeAgainForANewRenderer)
{
    Scene scene;
    render_test::AddImage(scene, "Back", {0, 0, 1920, 1080}, Color::Black());
    render_test::AddImage(scene, "Flag", {100, 100, 200, 100}, Color::White())->picture = "tiny.svg";
    {
        auto first = Renderer::Headless();
        ASSERT_TRUE(first->DrawScene(scene));
        EXPECT_COLOR_NEAR(first->PixelAt(150, 150), Color::Hex(0xff0000));
        Texture* t = cache.Get("tiny.svg", 200, 100);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Pixels(), nullptr) << "the CPU pixels went once the renderer had its copy";
        EXPECT_EQ(cache.Stats().bytes, size_t(200 * 100 * 4)) << "memory counted once";
    }
    // The renderer and its copy are gone: the next renderer still shows the picture.
    auto second = Renderer::Headless();
    ASSERT_TRUE(second->DrawScene(scene));
    EXPECT_COLOR_NEAR(second->PixelAt(150, 150), Color::Hex(0xff0000));
    EXPECT_EQ(cache.Stats().rasterised, 2u) << "made again after the loss, once";
}

TEST_F(CacheMemory, BigRasterGoesToTheWorkerWhenAsked)
{
    cache.SetAsyncFrom(256 * 256);
    EXPECT_NE(cache.Get("tiny.svg", 200, 100), nullptr) << "small: made at once";
    EXPECT_EQ(cache.Get("busy.svg", 1920, 1080), nullptr) << "big: not on this frame";
    cache.WaitIdle();
    Texture* big = cache.Get("busy.svg", 1920, 1080);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Width(), 1920);
    EXPECT_EQ(cache.Stats().rasterised, 2u);
}

TEST_F(CacheMemory, TweenedSvgIsRasterisedInStepsThenAtItsFinalSize)
{
    auto renderer = Renderer::Headless();
    Scene scene;
    Image* image = render_test::AddImage(scene, "Grow", {100, 100, 200, 100}, Color::White());
    image->picture = "tiny.svg";
    renderer->DrawScene(scene);
    const int frames = 40;
    for (int f = 1; f <= frames; ++f) {   // 200 to 600 px wide, 10 px a frame
        Time::BeginFrame(f / 60.0);
        image->Object().Transform().TopLeft(100, 100, 200 + 10.0f * f, 100 + 5.0f * f);
        renderer->DrawScene(scene);
    }
    uint64_t duringTween = cache.Stats().rasterised;
    EXPECT_LE(duringTween, 12u) << "a raster per size step, not per frame";
    EXPECT_LE(cache.Stats().textures, 3u) << "steps no longer drawn are released at once";

    // Held still: the exact size is made (on the worker) and then shown.
    renderer->DrawScene(scene);
    cache.WaitIdle();
    renderer->DrawScene(scene);
    Texture* shown = renderer->LastList().items[0].texture;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Width(), 600);
    EXPECT_EQ(shown->Height(), 300);
    EXPECT_COLOR_NEAR(renderer->PixelAt(690, 390), Color::Hex(0xff0000));
}

} // namespace
