// The renderer of a real window. The canvas is a persistent 1920x1080 target texture: each
// frame redraws only its dirty area there, then copies the whole canvas letterboxed into the
// window and presents. Software rendering by default (no GL loaded: a fraction of the start
// time and memory on machines without a GPU); GL when asked and it can be had.
#include <SDL.h>

#include "engine/core/log.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/letterbox.h"

namespace engine {

namespace {
class WindowRenderer final : public CanvasRenderer {
public:
    WindowRenderer(SDL_Window* w, SDL_Renderer* renderer, SDL_Texture* target)
        : CanvasRenderer(renderer), window(w), canvas(target)
    {
    }
    ~WindowRenderer() override
    {
        SDL_DestroyTexture(canvas);
        DestroyNative();
    }

    Vec2 WindowToCanvas(float x, float y) const override
    {
        // Events come in window points, which may differ from output pixels on high-DPI screens.
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return WindowToCanvasPoint(LetterboxViewport(w, h), {x, y});
    }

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

std::unique_ptr<Renderer> Renderer::ForWindow(SDL_Window* window, bool preferGL)
{
    SDL_Renderer* renderer = nullptr;
    if (preferGL) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer) Log::Line(std::string("GL renderer not available, drawing in software: ") + SDL_GetError());
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        Log::Line(std::string("cannot create a renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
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
    return std::make_unique<WindowRenderer>(window, renderer, canvas);
}

} // namespace engine
