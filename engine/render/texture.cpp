#include "engine/render/texture.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_set>

#include "engine/core/log.h"

namespace engine {

namespace {
std::atomic<uint64_t> nextId{1};

// Every live texture, so a renderer going away can drop the uploads it owns (SDL frees them
// with the renderer; a stale pointer would be freed twice). Textures are made on worker
// threads too, hence the lock. Never destroyed: textures may outlive static teardown.
struct Registry {
    std::mutex mutex;
    std::unordered_set<Texture*> live;
};
Registry& Live()
{
    static auto* registry = new Registry;
    return *registry;
}

SDL_Surface* ToRgba(SDL_Surface* s)
{
    if (!s || s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return converted;
}
} // namespace

Texture::Texture(SDL_Surface* pixels) : surface(ToRgba(pixels)), id(nextId++)
{
    if (!surface) surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    std::lock_guard lock(Live().mutex);
    Live().live.insert(this);
}

Texture::Texture(int width, int height)
    : Texture(SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                             SDL_PIXELFORMAT_RGBA32))
{
    if (surface) SDL_FillRect(surface, nullptr, 0);
}

Texture::~Texture()
{
    {
        std::lock_guard lock(Live().mutex);
        Live().live.erase(this);
    }
    DropUpload();
    SDL_FreeSurface(surface);
}

int Texture::Width() const { return surface ? surface->w : 0; }
int Texture::Height() const { return surface ? surface->h : 0; }

size_t Texture::Bytes() const
{
    size_t pixels = surface ? size_t(surface->pitch) * size_t(surface->h) : 0;
    // The renderer keeps its own copy (the software renderer a second surface).
    return uploaded ? pixels * 2 : pixels;
}

SDL_Texture* Texture::Upload(SDL_Renderer* renderer)
{
    if (!surface || !renderer) return nullptr;
    if (uploaded && uploadedFor != renderer) DropUpload();
    if (!uploaded) {
        uploaded = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     surface->w, surface->h);
        if (!uploaded) {
            Log::Line(std::string("texture upload failed: ") + SDL_GetError());
            return nullptr;
        }
        uploadedFor = renderer;
        uploadedVersion = 0;
        SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
        // Pictures are drawn scaled (letterbox, tweens); glyphs drawn 1:1 are unchanged by it.
        SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
    }
    if (uploadedVersion != version) {
        SDL_UpdateTexture(uploaded, nullptr, surface->pixels, surface->pitch);
        uploadedVersion = version;
    }
    return uploaded;
}

void Texture::DropUpload()
{
    if (uploaded) SDL_DestroyTexture(uploaded);
    uploaded = nullptr;
    uploadedFor = nullptr;
    uploadedVersion = 0;
}

void Texture::ForgetRenderer(SDL_Renderer* renderer)
{
    std::lock_guard lock(Live().mutex);
    for (Texture* t : Live().live)
        if (t->uploadedFor == renderer) {
            // SDL_DestroyRenderer frees its textures itself; only forget ours.
            t->uploaded = nullptr;
            t->uploadedFor = nullptr;
            t->uploadedVersion = 0;
        }
}

} // namespace engine
