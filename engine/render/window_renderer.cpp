// The renderers of a real window. Software by default (no GL loaded: a fraction of the start
// time and memory on machines without a GPU): the canvas is a 1920x1080 surface drawn by SDL's
// software renderer, and a present copies only the window pixels the frame's dirty areas reach
// into the window surface, which keeps the previous frame. GL when asked and it can be had:
// the canvas is a target texture copied whole, since a GL back buffer keeps nothing.
#include <SDL.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/platform/worker.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/canvas_scaler.h"
#include "engine/render/letterbox.h"

namespace engine {

namespace {
Vec2 WindowPointToCanvas(SDL_Window* window, float x, float y)
{
    // Events come in window points, which may differ from output pixels on high-DPI screens.
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return WindowToCanvasPoint(LetterboxViewport(w, h), {x, y});
}

SDL_Rect ToSdl(const Rect& r) { return {int(r.x), int(r.y), int(r.w), int(r.h)}; }

class SoftwareWindowRenderer final : public CanvasRenderer {
public:
    SoftwareWindowRenderer(SDL_Window* w, SDL_Surface* target, SDL_Renderer* renderer)
        : CanvasRenderer(renderer), window(w), canvas(target)
    {
    }
    ~SoftwareWindowRenderer() override
    {
        WaitForFill();
        DestroyNative();   // before the surface it draws into
        SDL_FreeSurface(canvas);
    }

    void Invalidate() override
    {
        CanvasRenderer::Invalidate();
        presentAll = true;
    }
    Vec2 WindowToCanvas(float x, float y) const override { return WindowPointToCanvas(window, x, y); }

    // A new window surface (the first frame's, a resized window's) is 8 MB of shared memory whose
    // pages the kernel hands out one by one as they are first written: a worker writes its black
    // while the scene runs and draws, so the present only copies into it.
    void PrepareFrame() override
    {
        if (!Worker::HasThreads()) return;
        WaitForFill();
        filled = {};   // one filled for a frame that showed nothing may be gone by now
        SDL_Surface* out = SDL_GetWindowSurface(window);
        if (!out || out == shown || !CanvasScaler::Supports(out->format)) return;
        filled = {out, out->pixels, out->w, out->h};
        const Uint32 black = SDL_MapRGB(out->format, 0, 0, 0);
        auto job = std::make_shared<FillJob>();
        fill = job;
        Worker::RunInBackground([out, black, job] {
            int queued = kQueued;
            if (!job->state.compare_exchange_strong(queued, kRunning)) return;   // the present took it back
            SDL_FillRect(out, nullptr, black);
            job->done.set_value();
        });
    }

protected:
    SDL_Texture* CanvasTarget() const override { return nullptr; }
    SDL_Surface* CanvasSurface() const override { return canvas; }
    void Present() override
    {
        SDL_RenderFlush(Native());
        // Before SDL may free the surface it fills; one still queued (the workers busy with
        // pictures) is not waited for: the present fills the surface itself, as without it.
        if (!WaitForFill()) filled = {};
        SDL_Surface* out = SDL_GetWindowSurface(window);
        if (!out) {
            if (!warned) Log::Line(std::string("cannot draw into the window: ") + SDL_GetError());
            warned = true;
            return;
        }
        // A new surface (the window was resized) holds nothing of the last frame.
        bool full = presentAll || out != shown || out->w != shownW || out->h != shownH;
        scaler.SetViewport(ToSdl(LetterboxViewport(out->w, out->h)));
        if (!CanvasScaler::Supports(out->format)) {
            SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
            SDL_Rect vp = scaler.Viewport();
            SDL_BlitScaled(canvas, nullptr, out, &vp);
            SDL_UpdateWindowSurface(window);
        } else if (full) {
            if (!filled.Is(out)) SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
            scaler.Copy(canvas, out, scaler.Viewport());
            SDL_UpdateWindowSurface(window);
        } else {
            areas.clear();
            for (const Rect& r : LastDirtyRects()) {
                SDL_Rect a = scaler.WindowArea(r);
                if (a.w <= 0 || a.h <= 0) continue;
                scaler.Copy(canvas, out, a);
                areas.push_back(a);
            }
            if (!areas.empty()) SDL_UpdateWindowSurfaceRects(window, areas.data(), int(areas.size()));
        }
        presentAll = false;
        filled = {};
        shown = out;
        shownW = out->w;
        shownH = out->h;
    }

private:
    // The window surface's fill job: queued, then run by a worker or taken back by the present.
    static constexpr int kQueued = 0, kRunning = 1, kTakenBack = 2;
    struct FillJob {
        std::atomic<int> state{kQueued};
        std::promise<void> done;
    };
    // True when the fill job ran; one still queued (or dropped unrun) is taken back and then
    // does nothing when it runs.
    bool WaitForFill()
    {
        if (!fill) return false;
        std::shared_ptr<FillJob> job = std::move(fill);
        int queued = kQueued;
        if (job->state.compare_exchange_strong(queued, kTakenBack)) return false;
        job->done.get_future().wait();
        return true;
    }

    SDL_Window* window;
    SDL_Surface* canvas;
    CanvasScaler scaler;
    std::vector<SDL_Rect> areas;
    const SDL_Surface* shown = nullptr;
    // The surface the fill job made black this frame (not shown yet).
    struct Filled {
        const SDL_Surface* surface = nullptr;
        const void* pixels = nullptr;
        int w = 0, h = 0;
        bool Is(const SDL_Surface* s) const { return s == surface && s->pixels == pixels && s->w == w && s->h == h; }
    } filled;
    std::shared_ptr<FillJob> fill;
    int shownW = 0, shownH = 0;
    bool presentAll = true;
    bool warned = false;
};

class GLWindowRenderer final : public CanvasRenderer {
public:
    GLWindowRenderer(SDL_Window* w, SDL_Renderer* renderer, SDL_Texture* target)
        : CanvasRenderer(renderer), window(w), canvas(target)
    {
    }
    ~GLWindowRenderer() override
    {
        SDL_DestroyTexture(canvas);
        DestroyNative();
    }

    Vec2 WindowToCanvas(float x, float y) const override { return WindowPointToCanvas(window, x, y); }

protected:
    SDL_Texture* CanvasTarget() const override { return canvas; }
    void Present() override
    {
        SDL_Renderer* r = Native();
        SDL_SetRenderTarget(r, nullptr);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        Rect vp = LetterboxViewport(w, h);
        SDL_Rect dst{int(vp.x), int(vp.y), int(vp.w), int(vp.h)};
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, canvas, nullptr, &dst);
        SDL_RenderPresent(r);
    }

private:
    SDL_Window* window;
    SDL_Texture* canvas;
};
} // namespace

void Renderer::PrepareWindowHints(bool preferGL)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, preferGL ? "1" : "0");
}

namespace {
SDL_Surface* NewCanvas() { return SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32); }

// The canvas PrepareCanvas made, until a window renderer takes it: a part of this game's Context.
struct PreparedCanvas {
    std::mutex mutex;
    SDL_Surface* surface = nullptr;
    ~PreparedCanvas() { SDL_FreeSurface(surface); }
};

SDL_Surface* TakeCanvas()
{
    PreparedCanvas& p = Context::Current().Get<PreparedCanvas>();
    std::lock_guard lock(p.mutex);
    SDL_Surface* s = p.surface;
    p.surface = nullptr;
    return s ? s : NewCanvas();
}

std::unique_ptr<Renderer> SoftwareForWindow(SDL_Window* window)
{
    SDL_Surface* surface = TakeCanvas();
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        Log::Line(std::string("cannot create a renderer for the window: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    // Made black (SDL clears a new surface; the window copy ignores alpha) and drawn whole first.
    return std::make_unique<SoftwareWindowRenderer>(window, surface, renderer);
}
} // namespace

void Renderer::PrepareCanvas()
{
    SDL_Surface* made = NewCanvas();
    PreparedCanvas& p = Context::Current().Get<PreparedCanvas>();
    std::lock_guard lock(p.mutex);
    SDL_FreeSurface(p.surface);
    p.surface = made;
}

std::unique_ptr<Renderer> Renderer::ForWindow(SDL_Window* window, bool preferGL)
{
    SDL_Renderer* renderer = nullptr;
    if (preferGL) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer) Log::Line(std::string("GL renderer not available, drawing in software: ") + SDL_GetError());
    }
    if (!renderer) return SoftwareForWindow(window);
    SDL_Texture* canvas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                            kCanvasWidth, kCanvasHeight);
    if (!canvas) {
        Log::Line(std::string("cannot create the 1920x1080 canvas: ") + SDL_GetError());
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    // The letterbox copy scales the canvas: smooth it. The canvas is opaque (every frame starts
    // from black), so the copy needs no blending: SDL's software renderer then stretches it in
    // one pass instead of through temporary surfaces.
    SDL_SetTextureScaleMode(canvas, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer, canvas);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderTarget(renderer, nullptr);
    return std::make_unique<GLWindowRenderer>(window, renderer, canvas);
}

} // namespace engine
