/*
 * Checks how a 1920 x 1080 canvas is fitted into windows of other shapes and what reaches the
 * window's pixels. The mapping tests work on numbers alone: a window size gives a viewport, and
 * the viewport turns window points into canvas points. The others draw scenes through a software
 * renderer into hidden windows and read both the canvas and the window surface back. They share
 * SDL's video subsystem through a fixture, which must start it before a window is made.
 * DrawScene's result says whether a frame was drawn, so its calls must stay in the order written.
 */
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
    // The scale is the smaller of w / 1920 and h / 1080, and the rest is split into two bars. For
    // 1280 x 1024 that is 2/3, a picture 720 high and bars of (1024 - 720) / 2 = 152.
    Rect viewport;
    // Points on a bar are not clamped: with that viewport, window 100, 10 gives 100 * 1.5 = 150
    // and (10 - 152) * 1.5 = -213.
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
    // Wider than the tolerance above, leaving room for a viewport rounded to whole pixels.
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
        // SDL counts these starts, so each needs the matching quit in TearDown.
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
        // Lives in an inner block so that it is gone before SDL_DestroyWindow takes away the
        // window it draws to.
        auto renderer = Renderer::ForWindow(window, false);
        ASSERT_NE(renderer, nullptr);
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer->Native(), &info);
        EXPECT_TRUE(info.flags & SDL_RENDERER_SOFTWARE);

        Scene scene;
        render_test::AddImage(scene, "Back", {0, 0, 1920, 1080}, Color::Hex(0x2E3A66));
        Image* box = render_test::AddImage(scene, "Box", {100, 100, 50, 50}, Color::Hex(0xF4A7B9));
        ASSERT_TRUE(renderer->DrawScene(scene));
        // Nothing changed since the last call, so no frame is drawn and the count of presents
        // below stays at 1.
        EXPECT_FALSE(renderer->DrawScene(scene));
        EXPECT_EQ(renderer->Stats().presents, 1u);
        box->color = Color::Hex(0x8CC97A);
        ASSERT_TRUE(renderer->DrawScene(scene));
        EXPECT_EQ(renderer->Stats().presents, 2u);
        // Only the recoloured box is redrawn, not the background that fills the canvas.
        EXPECT_EQ(renderer->LastDirty(), (Rect{100, 100, 50, 50}));
        // The canvas keeps 1920x1080 pixels whatever the window size.
        EXPECT_COLOR_NEAR(renderer->PixelAt(120, 120), Color::Hex(0x8CC97A));
        EXPECT_COLOR_NEAR(renderer->PixelAt(1900, 1070), Color::Hex(0x2E3A66));

        // The window shows the frame letterboxed: 1280x720 at y 152, black bars above and below.
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        ASSERT_NE(shown, nullptr) << SDL_GetError();
        auto windowPixel = [&](int x, int y) {
            Uint8 r, g, b;
            // The pitch is in bytes and is divided by 4 to index 32-bit pixels, so this needs a
            // 32-bit window surface; the channel order is left to its format.
            SDL_GetRGB(static_cast<Uint32*>(shown->pixels)[y * shown->pitch / 4 + x], shown->format, &r, &g, &b);
            return Color{r, g, b, 255};
        };
        // Canvas 125, the middle of the box, times 2/3 is 83, and the picture starts 152 down.
        EXPECT_COLOR_NEAR(windowPixel(83, 152 + 83), Color::Hex(0x8CC97A)) << "the changed box";
        EXPECT_COLOR_NEAR(windowPixel(1200, 152 + 600), Color::Hex(0x2E3A66));
        EXPECT_COLOR_NEAR(windowPixel(600, 20), Color::Hex(0x000000)) << "bar";
        // A frame moving the box presents its old and new places only.
        box->Object().Transform().TopLeft(1500, 900, 50, 50);
        ASSERT_TRUE(renderer->DrawScene(scene));
        EXPECT_COLOR_NEAR(windowPixel(83, 152 + 83), Color::Hex(0x2E3A66)) << "where the box was";
        // The box now starts at 1500, 900, which is 1000, 600 in the picture, and is about 33 wide
        // there, so 16 further in is its middle.
        EXPECT_COLOR_NEAR(windowPixel(1016, 152 + 616), Color::Hex(0x8CC97A)) << "where it is now";

        Vec2 p = renderer->WindowToCanvas(640, 152 + 360);
        EXPECT_NEAR(p.x, 960, 0.01f);
        EXPECT_NEAR(p.y, 540, 0.01f);
    }
    SDL_DestroyWindow(window);
}

Color WindowPixel(SDL_Window* window, int x, int y)
{
    // Asked for on every call, because a resize makes the earlier surface invalid.
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown) return Color{};
    Uint8 r, g, b;
    SDL_GetRGB(static_cast<Uint32*>(shown->pixels)[y * shown->pitch / 4 + x], shown->format, &r, &g, &b);
    return Color{r, g, b, 255};
}

// A new window surface holding something else (here red) shows black bars beside the letterboxed
// frame, whether a worker blackened it ahead (PrepareFrame) or the present does: the first
// surface and the one after a resize.
TEST_F(WindowRenderer, ANewSurfaceShowsBlackBarsWithOrWithoutBeingPreparedAhead)
{
    for (bool prepare : {false, true}) {
        SCOPED_TRACE(prepare ? "prepared ahead" : "not prepared");
        SDL_Window* window = SDL_CreateWindow("test", 0, 0, 1280, 1024, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        {
            auto renderer = Renderer::ForWindow(window, false);
            ASSERT_NE(renderer, nullptr);
            Scene scene;
            render_test::AddImage(scene, "Back", {0, 0, 1920, 1080}, Color::Hex(0x2E3A66));
            struct Step {
                int w, h;
                // One point on a bar and one inside the frame. At 1600 x 700 the frame is about
                // 1244 wide, so the bars are about 178 wide and x = 50 is on the left one.
                int barX, barY, inX, inY;
            };
            for (Step step : {Step{1280, 1024, 600, 20, 600, 500}, Step{1600, 700, 50, 350, 800, 350}}) {
                SDL_SetWindowSize(window, step.w, step.h);
                // The scene is the same in both steps, and an unchanged scene is otherwise
                // skipped, so this asks for a full frame.
                renderer->Invalidate();
                SDL_Surface* out = SDL_GetWindowSurface(window);
                ASSERT_NE(out, nullptr) << SDL_GetError();
                // Red is neither the bars' colour nor the background's, so any pixel left
                // unpainted shows. It has to be filled in after the resize and before
                // PrepareFrame.
                SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 255, 0, 0));
                if (prepare) renderer->PrepareFrame();
                ASSERT_TRUE(renderer->DrawScene(scene));
                EXPECT_COLOR_NEAR(WindowPixel(window, step.barX, step.barY), Color::Hex(0x000000)) << step.w << "x" << step.h;
                EXPECT_COLOR_NEAR(WindowPixel(window, step.inX, step.inY), Color::Hex(0x2E3A66)) << step.w << "x" << step.h;
            }
            // A prepared frame that draws nothing, then a drawn one, still leaves the shown pixels.
            renderer->PrepareFrame();
            // Preparing must not blacken a surface already in use: nothing is drawn after it here,
            // so the pixel read next would stay black.
            EXPECT_FALSE(renderer->DrawScene(scene));
            EXPECT_COLOR_NEAR(WindowPixel(window, 800, 350), Color::Hex(0x2E3A66));
        }
        SDL_DestroyWindow(window);
    }
}

} // namespace
