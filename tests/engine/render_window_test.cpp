#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/scene.h"
#include "engine/render/letterbox.h"
#include "engine/render/renderer.h"
#include "render_helpers.h"

using namespace engine;

namespace {

struct LetterboxCase {
    int w, h;
    Rect viewport;
    Vec2 window, canvas;   // one window point and where it lands
};

class Letterbox : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, MapsWindowPointsThroughTheBars)
{
    const LetterboxCase& c = GetParam();
    Rect vp = LetterboxViewport(c.w, c.h);
    EXPECT_EQ(vp, c.viewport);
    Vec2 p = WindowToCanvasPoint(vp, c.window);
    EXPECT_NEAR(p.x, c.canvas.x, 0.01f);
    EXPECT_NEAR(p.y, c.canvas.y, 0.01f);
    // The window's centre is always the canvas's centre.
    Vec2 centre = WindowToCanvasPoint(vp, {c.w * 0.5f, c.h * 0.5f});
    EXPECT_NEAR(centre.x, 960, 1.5f);
    EXPECT_NEAR(centre.y, 540, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, Letterbox, ::testing::Values(
    LetterboxCase{1920, 1080, {0, 0, 1920, 1080}, {1919, 1079}, {1919, 1079}},
    LetterboxCase{1280, 720, {0, 0, 1280, 720}, {640, 360}, {960, 540}},
    LetterboxCase{1280, 1024, {0, 152, 1280, 720}, {0, 152}, {0, 0}},          // bars top and bottom
    LetterboxCase{1280, 1024, {0, 152, 1280, 720}, {100, 10}, {150, -213}},    // on a bar: off canvas
    LetterboxCase{2560, 1080, {320, 0, 1920, 1080}, {320, 0}, {0, 0}},         // bars left and right
    LetterboxCase{2560, 1080, {320, 0, 1920, 1080}, {2239, 540}, {1919, 540}},
    LetterboxCase{800, 600, {0, 75, 800, 450}, {400, 75}, {960, 0}}));

class WindowRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        Renderer::PrepareWindowHints(false);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(WindowRenderer, DrawsIntoTheCanvasAndPresentsOnlyWhenSomethingChanged)
{
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 1280, 1024, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        auto renderer = Renderer::ForWindow(window, false);
        ASSERT_NE(renderer, nullptr);
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer->Native(), &info);
        EXPECT_TRUE(info.flags & SDL_RENDERER_SOFTWARE);

        Scene scene;
        render_test::AddImage(scene, "Back", {0, 0, 1920, 1080}, Color::Hex(0x2E3A66));
        Image* box = render_test::AddImage(scene, "Box", {100, 100, 50, 50}, Color::Hex(0xF4A7B9));
        ASSERT_TRUE(renderer->DrawScene(scene));
        EXPECT_FALSE(renderer->DrawScene(scene));
        EXPECT_EQ(renderer->Stats().presents, 1u);
        box->color = Color::Hex(0x8CC97A);
        ASSERT_TRUE(renderer->DrawScene(scene));
        EXPECT_EQ(renderer->Stats().presents, 2u);
        EXPECT_EQ(renderer->LastDirty(), (Rect{100, 100, 50, 50}));
        // The canvas keeps 1920x1080 pixels whatever the window size.
        EXPECT_COLOR_NEAR(renderer->PixelAt(120, 120), Color::Hex(0x8CC97A));
        EXPECT_COLOR_NEAR(renderer->PixelAt(1900, 1070), Color::Hex(0x2E3A66));

        Vec2 p = renderer->WindowToCanvas(640, 152 + 360);
        EXPECT_NEAR(p.x, 960, 0.01f);
        EXPECT_NEAR(p.y, 540, 0.01f);
    }
    SDL_DestroyWindow(window);
}

} // namespace
