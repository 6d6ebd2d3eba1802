#include "engine/render/texture.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/render/raster_cache.h"

namespace engine {

namespace {
// Process-wide: draw lists key on the id, so no two textures of any game may ever share one.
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

// Takes over the surface: the source is freed even when the conversion fails, and the result is
// then null.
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
    // Stands in for a missing or unconvertible picture, so the texture still has a size and
    // something to upload.
    if (!surface) surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        width = surface->w;
        height = surface->h;
    }
    std::lock_guard lock(Live().mutex);
    Live().live.insert(this);
}

Texture::Texture(int width, int height)
    : Texture(SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                             SDL_PIXELFORMAT_RGBA32))
{
    if (surface) SDL_FillRect(surface, nullptr, 0);
}

std::unique_ptr<Texture> Texture::FromCoded(std::vector<uint8_t> bytes, int w, int h, bool isOpaque)
{
    std::unique_ptr<Texture> t(new Texture);
    t->id = nextId++;
    t->coded = std::move(bytes);
    t->width = w;
    t->height = h;
    t->opaque = isOpaque;
    std::lock_guard lock(Live().mutex);
    Live().live.insert(t.get());
    return t;
}

Texture::~Texture()
{
    {
        // Leaves the registry before anything is freed, so ForgetRenderer cannot reach a texture
        // that is half destroyed.
        std::lock_guard lock(Live().mutex);
        Live().live.erase(this);
    }
    DropUpload();
    SDL_FreeSurface(surface);
}

void Texture::Write(SDL_Surface* src, int x, int y, int w, int h, int toX, int toY)
{
    if (!src || w <= 0 || h <= 0) return;
    SDL_Rect from{x, y, w, h};
    SDL_BlendMode oldMode;
    SDL_GetSurfaceBlendMode(src, &oldMode);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);   // copy coverage as is
    if (surface) {
        SDL_Rect to{toX, toY, w, h};
        SDL_BlitSurface(src, &from, surface, &to);
        MarkChanged(toX, toY, w, h);
    } else if (uploaded) {
        SDL_Surface* patch = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (patch) {
            SDL_BlitSurface(src, &from, patch, nullptr);
            patches.push_back({toX, toY, patch});
            ++version;
        }
    }
    SDL_SetSurfaceBlendMode(src, oldMode);
}

void Texture::MarkChanged()
{
    ++version;
    wholeDirty = true;
}

void Texture::MarkChanged(int x, int y, int w, int h)
{
    int l = std::max(x, 0), t = std::max(y, 0);
    int r = std::min(x + w, width), b = std::min(y + h, height);
    // An area wholly outside the texture changes nothing and does not raise the version.
    if (r <= l || b <= t) return;
    ++version;
    if (wholeDirty) return;
    // One rectangle covers all changes since the last upload: 10x10 areas at (0, 0) and (20, 5)
    // merge into 30x15 at (0, 0).
    if (dirtyW > 0) {
        r = std::max(r, dirtyX + dirtyW);
        b = std::max(b, dirtyY + dirtyH);
        l = std::min(l, dirtyX);
        t = std::min(t, dirtyY);
    }
    dirtyX = l;
    dirtyY = t;
    dirtyW = r - l;
    dirtyH = b - t;
}

bool Texture::AllOpaque(const SDL_Surface* s)
{
    if (!s || s->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        uint8_t all = 255;
        // The AND stays 255 only if every alpha in the row is 255; one test per row then suffices.
        for (int x = 0; x < s->w; ++x) all &= row[4 * x + 3];
        if (all != 255) return false;
    }
    return true;
}

size_t Texture::Bytes() const
{
    size_t one = size_t(width) * size_t(height) * 4;
    // The renderer keeps its own copy (the software renderer a second surface).
    size_t waiting = 0;
    for (const Patch& p : patches) waiting += size_t(p.pixels->w) * size_t(p.pixels->h) * 4;
    return (surface ? one : 0) + (uploaded ? one : 0) + coded.size() + waiting;
}

SDL_Texture* Texture::Upload(SDL_Renderer* renderer)
{
    if (!renderer) return nullptr;
    if (uploaded && uploadedFor != renderer) DropUpload();
    if (!surface && !coded.empty()) return uploaded || (!undecodable && UploadCoded(renderer)) ? uploaded : nullptr;
    if (!surface && uploaded && !patches.empty()) {
        for (const Patch& p : patches) {
            SDL_Rect area{p.x, p.y, p.pixels->w, p.pixels->h};
            SDL_UpdateTexture(uploaded, &area, p.pixels->pixels, p.pixels->pitch);
            SDL_FreeSurface(p.pixels);
        }
        patches.clear();
        uploadedVersion = version;
        return uploaded;
    }
    if (!uploaded && !surface) return nullptr;   // pixels dropped and the upload lost
    if (!uploaded) {
        // Streaming with the software renderer: its copy is then one the canvas renderer can
        // read to draw tinted copies itself (no second buffer: it locks onto the same pixels).
        SDL_RendererInfo info{};
        const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        uploaded = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                     software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, surface->w,
                                     surface->h);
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
    if (uploadedVersion != version && surface) {
        if (uploadedVersion == 0 || wholeDirty || dirtyW <= 0) {
            SDL_UpdateTexture(uploaded, nullptr, surface->pixels, surface->pitch);
        } else {
            SDL_Rect area{dirtyX, dirtyY, dirtyW, dirtyH};
            const auto* from = static_cast<const uint8_t*>(surface->pixels) + size_t(dirtyY) * size_t(surface->pitch) +
                               size_t(dirtyX) * 4;
            SDL_UpdateTexture(uploaded, &area, from, surface->pitch);
        }
        uploadedVersion = version;
        wholeDirty = false;
        dirtyW = dirtyH = 0;
        SDL_RendererInfo info{};
        const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        if (dropAfterUpload || (writeThrough && software)) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
    }
    return uploaded;
}

bool Texture::UploadCoded(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    // The software renderer's streaming texture hands out its own pixels: decode into them.
    // Others keep a copy of their own besides (GL's streaming buffer): decode beside, upload.
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    uploaded = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                 software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height);
    if (!uploaded) {
        Log::Line(std::string("texture upload failed: ") + SDL_GetError());
        return false;
    }
    bool ok = false;
    if (software) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(uploaded, nullptr, &pixels, &pitch) == 0) {
            ok = RasterCache::DecodeInto(coded, static_cast<uint8_t*>(pixels), pitch);
            SDL_UnlockTexture(uploaded);
        }
    } else if (SDL_Surface* s = RasterCache::Decode(coded)) {
        ok = SDL_UpdateTexture(uploaded, nullptr, s->pixels, s->pitch) == 0;
        SDL_FreeSurface(s);
    }
    if (!ok) {
        // Checked whole when read, so only a failing renderer gets here: draw nothing, and
        // do not try again every frame.
        Log::Line(std::string("texture upload failed: a kept raster did not decode (") + SDL_GetError() + ")");
        SDL_DestroyTexture(uploaded);
        uploaded = nullptr;
        undecodable = true;
        return false;
    }
    uploadedFor = renderer;
    uploadedVersion = version;
    SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
    return true;
}

void Texture::DropUpload()
{
    for (const Patch& p : patches) SDL_FreeSurface(p.pixels);
    patches.clear();
    if (uploaded) SDL_DestroyTexture(uploaded);
    uploaded = nullptr;
    uploadedFor = nullptr;
    uploadedVersion = 0;
    wholeDirty = true;
}

void Texture::ForgetRenderer(SDL_Renderer* renderer)
{
    std::lock_guard lock(Live().mutex);
    for (Texture* t : Live().live)
        if (t->uploadedFor == renderer) {
            // SDL_DestroyRenderer frees its textures itself; only forget ours.
            for (const Patch& p : t->patches) SDL_FreeSurface(p.pixels);
            t->patches.clear();
            t->uploaded = nullptr;
            t->uploadedFor = nullptr;
            t->uploadedVersion = 0;
            t->wholeDirty = true;
        }
}

} // namespace engine
