// What a frame costs through the software renderer at 1920x1080: a full redraw of a story-like
// screen (background picture, sliced text panel, a few rectangles), a frame where one small
// rectangle changed, an idle frame, and the raster of a full-screen SVG for comparison.
// Pictures come from the test fixtures so the figures do not depend on the game's art.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/letterbox.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/render/textured_triangles.h"
#include "engine/ui/image.h"

using namespace engine;

namespace {

struct StoryScreen {
    Scene scene;
    std::unique_ptr<Renderer> renderer = Renderer::Headless();
    Image* cursor = nullptr;

    // Parts to build: 1 background picture, 2 sliced panel, 4 flat rectangles.
    explicit StoryScreen(int parts = 7)
    {
        Log::SetEcho(false);
        TextureCache::Instance().SetRoots({{HOMESTAY_BENCH_PICTURES, "fixtures"}});
        if (parts & 1) Add("Background", {0, 0, 1920, 1080}, Color::White())->picture = "busy.svg";
        if (parts & 2) {
            Image* panel = Add("TextPanel", {60, 700, 1800, 340}, Color::Hex(0xFFF8EE, 235));
            panel->picture = "nine.svg";
            panel->type = Image::Type::Sliced;
            for (float& b : panel->border) b = 10;
        }
        if (parts & 4) {
            Add("NamePlate", {100, 640, 360, 80}, Color::Hex(0xD9587A));
            for (int i = 0; i < 6; ++i)   // stand-ins for lines of text
                Add("Line", {140, 760 + i * 44.0f, 1500 - i * 120.0f, 30}, Color::Hex(0x3B3340));
        }
        cursor = Add("NextCursor", {1780, 990, 32, 32}, Color::Hex(0xD9587A));
        renderer->DrawScene(scene);   // rasterises the pictures once, outside the timing
    }
    Image* Add(const char* name, Rect r, Color c)
    {
        SceneObject* o = scene.CreateObject(name);
        o->Transform().TopLeft(r.x, r.y, r.w, r.h);
        auto* image = o->AddComponent<Image>();
        image->color = c;
        return image;
    }
};

void FullRedraw(benchmark::State& state)
{
    StoryScreen screen(int(state.range(0)));
    for (auto _ : state) {
        screen.renderer->Invalidate();
        benchmark::DoNotOptimize(screen.renderer->DrawScene(screen.scene));
    }
    state.counters["batches/frame"] =
        double(screen.renderer->Stats().batches) / double(screen.renderer->Stats().framesDrawn);
}
// 7: the whole screen; 0: clearing only; 1, 2, 4: one part each, to see what costs.
BENCHMARK(FullRedraw)->Arg(7)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void SmallDirtyRedraw(benchmark::State& state)
{
    StoryScreen screen;
    bool blink = false;
    for (auto _ : state) {
        blink = !blink;   // the "next" cursor blinking
        screen.cursor->color = blink ? Color::Hex(0xF4A7B9) : Color::Hex(0xD9587A);
        benchmark::DoNotOptimize(screen.renderer->DrawScene(screen.scene));
    }
    state.counters["pixels/frame"] = double(screen.renderer->LastDirty().w * screen.renderer->LastDirty().h);
}
BENCHMARK(SmallDirtyRedraw)->Unit(benchmark::kMillisecond);

void IdleFrame(benchmark::State& state)
{
    StoryScreen screen;
    for (auto _ : state) benchmark::DoNotOptimize(screen.renderer->DrawScene(screen.scene));
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMillisecond);

// The text panel fading (its tint changes every frame): the composed panel is tinted again each
// frame, the cost a fade pays on top of a still frame.
void PanelFadeFrame(benchmark::State& state)
{
    StoryScreen screen(2);
    Image* panel = screen.scene.FindPath("TextPanel")->GetComponent<Image>();
    int alpha = 0;
    for (auto _ : state) {
        alpha = (alpha + 7) % 256;
        panel->color = Color::Hex(0xFFF8EE, uint8_t(alpha));
        benchmark::DoNotOptimize(screen.renderer->DrawScene(screen.scene));
    }
}
BENCHMARK(PanelFadeFrame)->Unit(benchmark::kMillisecond);

// A full-screen picture zooming in (its size changes every frame): rasterised in size steps.
void ZoomingPictureFrame(benchmark::State& state)
{
    StoryScreen screen(1);
    SceneObject* bg = screen.scene.FindPath("Background");
    const TextureCacheStats before = TextureCache::Instance().Stats();
    int frame = 0;
    for (auto _ : state) {
        float grow = float(frame++ % 120) * 4.0f;   // 1920 to 2396 wide, then again
        bg->Transform().TopLeft(-grow / 2, -grow * 0.28125f, 1920 + grow, 1080 + grow * 0.5625f);
        benchmark::DoNotOptimize(screen.renderer->DrawScene(screen.scene));
    }
    state.counters["rasters/frame"] =
        double(TextureCache::Instance().Stats().rasterised - before.rasterised) / double(frame);
}
BENCHMARK(ZoomingPictureFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

void RasteriseFullScreenSvg(benchmark::State& state)
{
    Log::SetEcho(false);
    TextureCache& cache = TextureCache::Instance();
    cache.SetRoots({{HOMESTAY_BENCH_PICTURES, "fixtures"}});
    for (auto _ : state) {
        cache.Clear();
        benchmark::DoNotOptimize(cache.Get("busy.svg", 1920, 1080));
    }
    state.counters["MB"] = double(cache.Stats().bytes) / (1 << 20);
}
BENCHMARK(RasteriseFullScreenSvg)->Unit(benchmark::kMillisecond)->Iterations(5);

// A picture with the alpha a glyph or a character's part has: clear around, opaque inside,
// soft at the edge (the blend's three cases in the proportions a real part shows).
SDL_Surface* SoftEdgedPicture(int w, int h)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
            double edge = (0.42 - std::sqrt(dx * dx + dy * dy)) * 40.0;   // 1 inside, 0 outside
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = Uint8(x * 255 / w);
            p[1] = Uint8(y * 255 / h);
            p[2] = 180;
            p[3] = Uint8(255.0 * std::clamp(edge, 0.0, 1.0));
        }
    return s;
}

// The title prompt fading: 16 glyph-sized quads copied 1:1 in a tint of changing alpha.
void TintedGlyphs(benchmark::State& state)
{
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(canvas, nullptr, 0xFF806040u);
    SDL_Surface* glyph = SoftEdgedPicture(64, 64);
    PixelsView view{glyph->pixels, glyph->w, glyph->h, glyph->pitch};
    std::vector<Vertex> v(16 * 6);
    const SDL_Rect clip{0, 0, kCanvasWidth, kCanvasHeight};
    int alpha = 0;
    for (auto _ : state) {
        alpha = (alpha + 13) % 256;
        for (int i = 0; i < 16; ++i)
            DrawList::QuadVertices({600.0f + 66.0f * float(i), 900, 64, 64}, {0, 0, 1, 1},
                                   Color::Hex(0x3B3340, uint8_t(alpha)), v.data() + i * 6);
        benchmark::DoNotOptimize(DrawTintedQuads(canvas, clip, view, v.data(), v.size(), true));
    }
    state.counters["ns/px"] = benchmark::Counter(double(state.iterations()) * 16 * 64 * 64 * 1e-9,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    SDL_FreeSurface(glyph);
    SDL_FreeSurface(canvas);
}
BENCHMARK(TintedGlyphs)->Unit(benchmark::kMicrosecond);

// The two triangles of a w x h picture whose top-left corner is at (ox, oy), turned and scaled by
// the matrix [c -s; s c].
std::array<Vertex, 6> TurnedQuad(float ox, float oy, float w, float h, float c, float s)
{
    auto at = [&](float x, float y, float u, float v) {
        return Vertex{{ox + x * c - y * s, oy + x * s + y * c}, Color::White(), {u, v}};
    };
    return {at(0, 0, 0, 0), at(w, 0, 1, 0), at(w, h, 1, 1), at(w, h, 1, 1), at(0, h, 0, 1), at(0, 0, 0, 0)};
}

// A 300x400 character part blended through our triangle rasteriser, turned by `turn` radians
// and drawn at `scale`.
void DrawPart(benchmark::State& state, float turn, float scale)
{
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(canvas, nullptr, 0xFF806040u);
    SDL_Surface* part = SoftEdgedPicture(300, 400);
    const SDL_Rect clip{0, 0, kCanvasWidth, kCanvasHeight};
    const auto v = TurnedQuad(800, 300, 300, 400, std::cos(turn) * scale, std::sin(turn) * scale);
    for (auto _ : state) benchmark::DoNotOptimize(DrawTexturedTriangles(canvas, clip, part, v.data(), 6, true));
    state.counters["ns/px"] = benchmark::Counter(double(state.iterations()) * 300 * 400 * 1e-9,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    SDL_FreeSurface(part);
    SDL_FreeSurface(canvas);
}

// A character's part turned a little (a waving arm).
void TurnedPart(benchmark::State& state) { DrawPart(state, 0.2f, 1.0f); }
BENCHMARK(TurnedPart)->Unit(benchmark::kMicrosecond);

// A character's part swaying in its breath: turned by a degree and a little smaller, as most
// parts of a standing character are drawn.
void SwayingPart(benchmark::State& state) { DrawPart(state, 0.017f, 0.995f); }
BENCHMARK(SwayingPart)->Unit(benchmark::kMicrosecond);

// A standing character breathing, as a window frame finds it: two dozen parts, each turned by
// a degree or two, overlapping, their pictures out of the cache (a frame comes 60 ms after the
// last, the game and the machine having run between).
void SwayingFigureCold(benchmark::State& state)
{
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(canvas, nullptr, 0xFF806040u);
    constexpr int kParts = 24, kW = 180, kH = 260;
    std::vector<SDL_Surface*> parts;
    std::vector<Vertex> quads;
    for (int i = 0; i < kParts; ++i) {
        parts.push_back(SoftEdgedPicture(kW, kH));
        const float turn = 0.03f * float(i % 5 - 2), c = std::cos(turn) * 0.993f, s = std::sin(turn) * 0.993f;
        const float ox = 1400.0f + float(i % 4) * 60.0f, oy = 150.0f + float(i / 4) * 80.0f;
        const auto q = TurnedQuad(ox, oy, kW, kH, c, s);
        quads.insert(quads.end(), q.begin(), q.end());
    }
    const SDL_Rect clip{0, 0, kCanvasWidth, kCanvasHeight};
    std::vector<uint8_t> other(64u << 20);
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < other.size(); i += 64) other[i] = uint8_t(other[i] + 1);
        benchmark::ClobberMemory();
        state.ResumeTiming();
        for (int i = 0; i < kParts; ++i)
            benchmark::DoNotOptimize(DrawTexturedTriangles(canvas, clip, parts[size_t(i)], quads.data() + i * 6, 6, true));
    }
    state.counters["ns/px"] = benchmark::Counter(double(state.iterations()) * kParts * kW * kH * 1e-9,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (SDL_Surface* p : parts) SDL_FreeSurface(p);
    SDL_FreeSurface(canvas);
}
BENCHMARK(SwayingFigureCold)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
