// The off-screen twin of the window renderer: SDL's software renderer drawing straight into a
// 1920x1080 RGBA surface, which is the canvas. Used by tests, headless play and benchmarks.
#include <SDL.h>

#include "engine/core/log.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/letterbox.h"

namespace engine {

namespace {
class HeadlessRenderer final : public CanvasRenderer {
public:
    HeadlessRenderer(SDL_Surface* target, SDL_Renderer* renderer) : CanvasRenderer(renderer), surface(target) {}
    ~HeadlessRenderer() override
    {
        DestroyNative();   // before the surface it draws into
        SDL_FreeSurface(surface);
    }
    Vec2 WindowToCanvas(float x, float y) const override { return {x, y}; }

protected:
    SDL_Texture* CanvasTarget() const override { return nullptr; }
    SDL_Surface* CanvasSurface() const override { return surface; }
    // The software renderer queues commands; run them so the surface holds the frame.
    void Present() override { SDL_RenderFlush(Native()); }

private:
    SDL_Surface* surface;
};
} // namespace

std::unique_ptr<Renderer> Renderer::Headless()
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        Log::Line(std::string("cannot create the headless renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 255));
    return std::make_unique<HeadlessRenderer>(surface, renderer);
}

} // namespace engine
