#pragma once
// A picture in memory: RGBA pixels on the CPU (an SDL surface), uploaded to the renderer the
// first time it is drawn and again after MarkChanged (the glyph atlas grows and changes).
// Game code only holds pointers; the texture cache and the fonts own textures.
#include <cstddef>
#include <cstdint>
#include <memory>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Texture {
public:
    // Takes ownership of the surface; converts it to RGBA32 when it is another format.
    explicit Texture(SDL_Surface* pixels);
    // An empty RGBA32 texture, filled with transparent pixels.
    Texture(int width, int height);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const;
    int Height() const;
    SDL_Surface* Pixels() const { return surface; }
    // The pixels were edited: upload again before the next draw.
    void MarkChanged() { ++version; }
    uint64_t Version() const { return version; }
    // Unique id for draw-list signatures (pointers can be reused after a free).
    uint64_t Id() const { return id; }
    // Memory held: the pixels, plus the renderer's copy once uploaded.
    size_t Bytes() const;

    // The renderer's copy, created or refreshed as needed (engine/render only).
    SDL_Texture* Upload(SDL_Renderer* renderer);
    // Frees the renderer's copy (renderer going away); the pixels stay.
    void DropUpload();
    // A renderer is being destroyed (it frees its textures itself): every texture forgets its
    // upload for it. Called by the renderer only.
    static void ForgetRenderer(SDL_Renderer* renderer);

private:
    SDL_Surface* surface = nullptr;
    SDL_Texture* uploaded = nullptr;
    SDL_Renderer* uploadedFor = nullptr;
    uint64_t version = 1, uploadedVersion = 0;
    uint64_t id;
};

} // namespace engine
