// The letterboxed copy of the canvas into a window: copying only the window area a canvas
// change reaches gives exactly the pixels of a full copy, at any window size.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/canvas_scaler.h"
#include "engine/render/letterbox.h"

using namespace engine;

namespace {

// One window size paired with the canvas rectangle that is repainted between the first frame and
// the second.
struct ScaleCase {
    int w, h;          // window pixels
    Rect change;       // canvas area that changes between the two frames
};
// GoogleTest finds this by argument lookup and uses it to print the parameter, so a failing case
// shows its sizes instead of raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os)
{
    *os << c.w << "x" << c.h << " change " << c.change.x << "," << c.change.y << " " << c.change.w << "x"
        << c.change.h;
}

// Fills the area with a pattern computed from position and seed. Seeds 1 and 0xA5A5A5 differ by
// 0xA5A5A4 in the low 24 bits, so repainting changes red, green and blue of every pixel it covers.
// Nothing is clipped: the area must lie inside the canvas.
void Paint(SDL_Surface* canvas, SDL_Rect area, Uint32 seed)
{
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) {
            Uint32 v = Uint32(x) * 2654435761u ^ Uint32(y) * 40503u ^ seed;
            static_cast<Uint32*>(canvas->pixels)[y * canvas->w + x] =
                SDL_MapRGBA(canvas->format, Uint8(v), Uint8(v >> 8), Uint8(v >> 16), 255);
        }
}

// Copies row by row because the pitch may include padding. The result is tightly packed, so index
// i is x = i % w, y = i / w.
std::vector<Uint32> Pixels(const SDL_Surface* s)
{
    std::vector<Uint32> out(size_t(s->w * s->h));
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out[size_t(y * s->w)], static_cast<const Uint8*>(s->pixels) + y * s->pitch, size_t(s->w) * 4);
    return out;
}

class PartialCopy : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PartialCopy, EqualsAFullCopyOfTheNewFrame)
{
    const ScaleCase& c = GetParam();
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(canvas && window);
    Rect vp = LetterboxViewport(c.w, c.h);
    CanvasScaler scaler;
    scaler.SetViewport({int(vp.x), int(vp.y), int(vp.w), int(vp.h)});

    // A partial copy leaves the rest of the window as it was, so the window first needs a complete
    // old frame.
    Paint(canvas, {0, 0, kCanvasWidth, kCanvasHeight}, 1);
    scaler.Copy(canvas, window, scaler.Viewport());
    std::vector<Uint32> before = Pixels(window);

    // The cast truncates: 640.5 wide 99.5 paints columns 640 to 738, still within the fractional
    // rectangle that WindowArea receives.
    SDL_Rect px{int(c.change.x), int(c.change.y), int(c.change.w), int(c.change.h)};
    Paint(canvas, px, 0xA5A5A5u);
    SDL_Rect area = scaler.WindowArea(c.change);
    scaler.Copy(canvas, window, area);
    std::vector<Uint32> partial = Pixels(window);
    // Overwrites the same window, so the partial result has to be read out before this.
    scaler.Copy(canvas, window, scaler.Viewport());
    std::vector<Uint32> full = Pixels(window);

    size_t wrong = 0, changedOutside = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        wrong += partial[i] != full[i];
        int x = int(i) % c.w, y = int(i) / c.w;
        bool inside = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
        // Compares old and new full copies, so an area that is too small is caught even if Copy
        // writes beyond the area it is given.
        changedOutside += !inside && before[i] != full[i];
    }
    EXPECT_EQ(wrong, 0u) << "window area " << area.x << "," << area.y << " " << area.w << "x" << area.h;
    EXPECT_EQ(changedOutside, 0u);
    // Outwards by at most the two taps a window pixel reads, not the whole screen.
    float scale = vp.w / kCanvasWidth;
    // For 364 canvas pixels in a 1024-wide viewport: 364 * 0.5333 = 194.1, rounded up to 195, plus
    // 3 allows 198.
    EXPECT_LE(area.w, int(std::ceil(c.change.w * scale)) + 3);
    EXPECT_LE(area.h, int(std::ceil(c.change.h * scale)) + 3);
    SDL_FreeSurface(window);
    SDL_FreeSurface(canvas);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PartialCopy, ::testing::Values(
    ScaleCase{1024, 768, {1355, 121, 364, 577}},     // dummy driver's desktop: bars top and bottom
    ScaleCase{1024, 768, {101, 203, 1, 1}},          // one canvas pixel
    ScaleCase{1280, 720, {323, 811, 438, 57}},
    ScaleCase{1366, 768, {0, 0, 17, 13}},            // a corner of the canvas
    ScaleCase{1366, 768, {1900, 1060, 20, 20}},      // the opposite corner
    ScaleCase{1920, 1080, {640.5f, 300.25f, 99.5f, 40.5f}},   // 1:1, fractional area rounds outwards
    ScaleCase{2560, 1440, {333, 811, 438, 57}},      // scaled up
    ScaleCase{2560, 1080, {960, 0, 5, 1080}},        // bars left and right
    ScaleCase{800, 600, {1355, 121, 364, 577}}));

TEST(CanvasScalerArea, OutsideTheCanvasIsEmpty)
{
    CanvasScaler scaler;
    scaler.SetViewport({0, 84, 1024, 576});
    // Left of the canvas, starting exactly on its right and bottom edges (which are exclusive),
    // and zero width. Either dimension may signal emptiness, so both are checked.
    for (Rect r : {Rect{-50, 10, 40, 40}, Rect{1920, 0, 10, 10}, Rect{10, 1080, 10, 10}, Rect{10, 10, 0, 5}}) {
        SDL_Rect a = scaler.WindowArea(r);
        EXPECT_TRUE(a.w <= 0 || a.h <= 0) << r.x << "," << r.y;
    }
}

} // namespace

TEST(CanvasScalerOneToOne, WindowAtCanvasSizeShowsTheCanvasPixelsInEitherFormat)
{
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(canvas, nullptr);
    // Alpha varies too: a window with alpha shows every pixel opaque unless it takes the rows as
    // they are.
    for (int y = 0; y < kCanvasHeight; ++y)
        for (int x = 0; x < kCanvasWidth; ++x)
            static_cast<Uint32*>(canvas->pixels)[size_t(y) * size_t(canvas->pitch / 4) + size_t(x)] =
                SDL_MapRGBA(canvas->format, Uint8(x), Uint8(y), Uint8(x ^ y), Uint8(x * 7 + y));
    // A wide area, one starting off the 16-byte grid and narrower than a vector, and one off the
    // grid running to the window's right edge.
    struct Area {
        Rect canvas;
        SDL_Rect pixels;
    };
    const Area areas[] = {{{500.5f, 200, 300, 100}, {500, 200, 301, 100}},
                          {{501, 301, 7, 3}, {501, 301, 7, 3}},
                          {{3, 1000, 1917, 2}, {3, 1000, 1917, 2}}};
    // Same format (rows copied), the X11 pair (red and blue swapped, with and without alpha),
    // and one re-packed by the general shifts.
    for (Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888,
                          SDL_PIXELFORMAT_RGBX8888}) {
        for (const Area& area : areas) {
            SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, format);
            ASSERT_NE(window, nullptr);
            CanvasScaler scaler;
            scaler.SetViewport({0, 0, kCanvasWidth, kCanvasHeight});
            scaler.Copy(canvas, window, scaler.WindowArea(area.canvas));
            const SDL_Rect& in = area.pixels;
            const bool asIs = format == SDL_PIXELFORMAT_RGBA32;
            int wrong = 0, untouched = 0;
            for (int y = 0; y < kCanvasHeight; ++y)
                for (int x = 0; x < kCanvasWidth; ++x) {
                    const Uint32 p = static_cast<Uint32*>(window->pixels)[size_t(y) * size_t(window->pitch / 4) + size_t(x)];
                    Uint8 r, g, b, a;
                    SDL_GetRGBA(p, window->format, &r, &g, &b, &a);
                    bool inside = x >= in.x && x < in.x + in.w && y >= in.y && y < in.y + in.h;
                    if (inside)
                        wrong += r != Uint8(x) || g != Uint8(y) || b != Uint8(x ^ y) ||
                                 a != (asIs ? Uint8(x * 7 + y) : 255);
                    else
                        untouched += p == 0;
                }
            EXPECT_EQ(wrong, 0) << SDL_GetPixelFormatName(format) << " at " << in.x << "," << in.y;
            EXPECT_EQ(untouched, kCanvasWidth * kCanvasHeight - in.w * in.h)
                << "nothing outside the area is written: " << SDL_GetPixelFormatName(format) << " at " << in.x;
            SDL_FreeSurface(window);
        }
    }
    SDL_FreeSurface(canvas);
}
