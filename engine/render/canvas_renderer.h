#pragma once
// The part of the renderer both targets share: it builds the frame's draw list, works out the
// dirty rectangles against the previous frame, and redraws only those into the 1920x1080
// canvas with SDL_RenderGeometry (consecutive items with the same texture and clip go in one
// call). The window and headless renderers only say where the canvas lives and how a finished
// frame is shown. It owns the SDL_Renderer.
#include <cstddef>
#include <vector>

#include "engine/render/renderer.h"

struct SDL_Texture;
struct SDL_Rect;
struct SDL_Surface;

namespace engine {

class CanvasRenderer : public Renderer {
public:
    ~CanvasRenderer() override;

    bool DrawScene(Scene& scene) override;
    void Invalidate() override { fullRedraw = true; }
    Rect LastDirty() const override { return lastDirty; }
    const std::vector<Rect>& LastDirtyRects() const override { return lastRects; }
    RenderStats Stats() const override { return stats; }
    bool SaveScreenshot(const std::string& path) override;
    Color PixelAt(int x, int y) override;
    const DrawList& LastList() const override { return current; }
    SDL_Renderer* Native() const override { return renderer; }

protected:
    explicit CanvasRenderer(SDL_Renderer* renderer);
    // The render target holding the canvas (null: the renderer's own output is the canvas).
    virtual SDL_Texture* CanvasTarget() const = 0;
    // The canvas's pixels when it is a surface the CPU draws into (null: a GPU target).
    virtual SDL_Surface* CanvasSurface() const { return nullptr; }
    // Shows a frame whose dirty area has just been drawn into the canvas.
    virtual void Present() = 0;
    // Destroys the SDL renderer now (a subclass whose target must outlive it calls this first).
    void DestroyNative();

    RenderStats stats;

private:
    void DrawArea(const Rect& area);
    // Fills `indices` for count vertices starting at v when they are all quads; false otherwise.
    bool IndexQuads(const Vertex* v, size_t count);
    // Drops from `indices` (quads, as IndexQuads made them) those wholly outside the clip.
    void CullQuads(const Vertex* v, const SDL_Rect& clip);
    // Fills count vertices of quads (already found by IndexQuads) as rectangles when every one is
    // axis-aligned and of one colour; false (nothing drawn) otherwise.
    bool FillQuads(const Vertex* v, size_t count);
    // Copies count vertices of textured quads into `clipped` with the axis-aligned ones that
    // reach past the canvas cut at its edge; false (use v as is) when none does.
    bool ClipQuadsToCanvas(const Vertex* v, size_t count);
    // Draws textured triangles of which some are turned with our own rasteriser straight into
    // the canvas surface; false (nothing drawn) when it cannot, and SDL draws them.
    bool DrawTurned(const Texture& texture, const Vertex* v, size_t count, const SDL_Rect& clip, bool opaque);
    // Copies tinted axis-aligned quads 1:1 straight into the canvas surface as SDL would; false
    // (nothing drawn) when it cannot, and SDL draws them.
    bool DrawTinted(const Texture& texture, SDL_Texture* uploaded, const Vertex* v, size_t count, const SDL_Rect& clip,
                    bool opaque);

    SDL_Renderer* renderer = nullptr;
    DrawList current, previous;
    std::vector<Rect> lastRects;
    std::vector<int> indices;
    std::vector<Vertex> clipped;
    std::vector<Vertex> culled;   // the vertices of the quads CullQuads kept
    Rect lastDirty{};
    bool fullRedraw = true;
};

} // namespace engine
