#pragma once
// A picture in memory: RGBA pixels on the CPU (an SDL surface), uploaded to the renderer the
// first time it is drawn and again after MarkChanged (the glyph atlas grows and changes); an
// edit of one area re-uploads only that area. A texture nothing edits or reads back can let go
// of its CPU pixels once uploaded (DropPixelsAfterUpload), so a picture is held once, not twice.
// Game code only holds pointers; the texture cache and the fonts own textures.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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
    // A raster kept coded (RasterCache's bytes, checked whole) until it is uploaded: the
    // software renderer's copy is decoded straight into, so the pixels are never held twice,
    // not even while uploading. The coded bytes (a small part of the pixels) stay, so a lost
    // renderer only costs a decode. Pixels() is null.
    static std::unique_ptr<Texture> FromCoded(std::vector<uint8_t> coded, int width, int height, bool opaque);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    // The CPU pixels; null once dropped after upload.
    SDL_Surface* Pixels() const { return surface; }
    // The pixels were edited: upload again before the next draw.
    void MarkChanged();
    // Only the area x, y, w, h was edited: the next upload sends just the rows and columns of the
    // edited areas (their bounding box).
    void MarkChanged(int x, int y, int w, int h);
    uint64_t Version() const { return version; }
    // Edits only ever fill areas no drawn texture coordinates point at (the glyph atlas): what
    // is already drawn from it stays valid, so draw lists need not treat an edit as a change.
    void SetAppendOnly(bool on) { appendOnly = on; }
    bool AppendOnly() const { return appendOnly; }
    // Frees the CPU pixels after the next successful upload (nothing may edit or read them).
    // If the renderer is then lost, Lost() turns true and the owner must make the picture again.
    void DropPixelsAfterUpload() { dropAfterUpload = true; }
    // Keeps the CPU pixels after all, while they are still here (the canvas renderer draws turned
    // pictures from them itself). False when they are already gone.
    bool KeepPixels()
    {
        dropAfterUpload = false;
        return surface != nullptr;
    }
    // Every pixel has alpha 255 (set by whoever made it): drawn untinted it needs no blending,
    // which turns the software renderer's per-pixel blend into a row copy.
    void SetOpaque(bool on) { opaque = on; }
    bool Opaque() const { return opaque; }
    // Whether every pixel of a surface has alpha 255.
    static bool AllOpaque(const SDL_Surface* surface);
    // Written area by area (the glyph atlas): once the software renderer has its copy (whose
    // new pixels start clear), the CPU pixels go and each later Write is sent to that copy at
    // the next upload, so the page is held once. Other renderers keep the CPU pixels (a GL
    // context can be lost and its copy with it).
    void SetWriteThrough(bool on) { writeThrough = on; }
    // Copies the w x h area at (x, y) of src (any format) to (toX, toY), alpha and all.
    void Write(SDL_Surface* src, int x, int y, int w, int h, int toX, int toY);
    // The renderer that holds the copy (null: none).
    SDL_Renderer* UploadedFor() const { return uploadedFor; }
    // Neither CPU pixels nor a renderer copy: it can no longer be drawn.
    bool Lost() const { return !surface && !uploaded && coded.empty(); }
    // Unique id for draw-list signatures (pointers can be reused after a free).
    uint64_t Id() const { return id; }
    // Memory held: the CPU pixels while kept, plus the renderer's copy once uploaded.
    size_t Bytes() const;

    // The renderer's copy, created or refreshed as needed (engine/render only).
    SDL_Texture* Upload(SDL_Renderer* renderer);
    // Frees the renderer's copy (renderer going away); the pixels stay.
    void DropUpload();
    // A renderer is being destroyed (it frees its textures itself): every texture forgets its
    // upload for it. Called by the renderer only.
    static void ForgetRenderer(SDL_Renderer* renderer);

private:
    Texture() = default;
    // Decodes the coded bytes into the renderer's copy; false when they do not decode.
    bool UploadCoded(SDL_Renderer* renderer);

    SDL_Surface* surface = nullptr;
    std::vector<uint8_t> coded;
    // Writes waiting for the next upload once the CPU pixels are gone: where, and the pixels.
    struct Patch {
        int x, y;
        SDL_Surface* pixels;
    };
    std::vector<Patch> patches;
    SDL_Texture* uploaded = nullptr;
    SDL_Renderer* uploadedFor = nullptr;
    int width = 0, height = 0;
    uint64_t version = 1, uploadedVersion = 0;
    // Bounding box of the edits since the last upload; w == 0: none, or the whole texture.
    int dirtyX = 0, dirtyY = 0, dirtyW = 0, dirtyH = 0;
    bool wholeDirty = true;
    bool appendOnly = false, dropAfterUpload = false, opaque = false;
    bool undecodable = false;
    bool writeThrough = false;   // coded bytes that failed to decode: not tried again
    uint64_t id = 0;
};

} // namespace engine
