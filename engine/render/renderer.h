#pragma once
// Draws the scene into a window (logical 1920x1080, letterboxed at any window size) or, headless,
// into a 1920x1080 surface through SDL's software renderer. Each frame it builds the draw list,
// compares it with the previous frame's, and redraws only the union of the changed areas
// (clipped); a frame where nothing changed draws and presents nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Scene;

// What the renderer did since it was made (tests and benchmarks read it).
struct RenderStats {
    uint64_t framesDrawn = 0;    // DrawScene calls that drew something
    uint64_t presents = 0;       // frames shown in the window (headless: frames finished)
    uint64_t batches = 0;        // SDL_RenderGeometry calls
    uint64_t itemsDrawn = 0;     // draw items redrawn (an item in two dirty areas counts twice)
    uint64_t pixelsRedrawn = 0;  // area of the dirty rectangles
};

class Renderer {
public:
    // Hints the window must be created with; the frame loop calls this before SDL_CreateWindow.
    // Software (the default) turns framebuffer acceleration off so no GL library is loaded, and
    // the window is then created without SDL_WINDOW_OPENGL; GL leaves SDL's defaults.
    static void PrepareWindowHints(bool preferGL);
    // Window renderer: software by default (no GL loaded), GL when asked and available.
    static std::unique_ptr<Renderer> ForWindow(SDL_Window* window, bool preferGL);
    // Makes the software canvas's pixels ahead, from any thread and before ForWindow (which
    // takes them): clearing its 8 MB can then happen while the window is being opened.
    static void PrepareCanvas();
    // Off-screen 1920x1080 RGBA target (tests, headless play, screenshots). Needs no SDL_Init.
    // Both factories log one line and return null when SDL cannot make the renderer.
    static std::unique_ptr<Renderer> Headless();
    virtual ~Renderer() = default;

    // The frame loop has applied this frame's events and screen changes and is about to run the
    // scene: a window renderer can get its output ready meanwhile (nothing to do by default).
    virtual void PrepareFrame() {}
    // Builds this frame's draw list and draws what changed. True when something was drawn.
    virtual bool DrawScene(Scene& scene) = 0;
    // The next DrawScene redraws everything (window resized, exposed, mode switched).
    virtual void Invalidate() = 0;
    // Canvas area redrawn by the last DrawScene (empty when nothing was): the bounding box of
    // LastDirtyRects, which are pixel aligned and do not overlap each other.
    virtual Rect LastDirty() const = 0;
    virtual const std::vector<Rect>& LastDirtyRects() const = 0;
    virtual RenderStats Stats() const = 0;
    // Writes the current 1920x1080 frame as PNG. False (and one log line) on failure.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    // Reads back one canvas pixel of the current frame.
    virtual Color PixelAt(int x, int y) = 0;
    // Window pixel to canvas point (letterbox aware); identity when headless.
    virtual Vec2 WindowToCanvas(float x, float y) const = 0;
    // The draw list of the last frame (tests inspect it).
    virtual const DrawList& LastList() const = 0;
    virtual SDL_Renderer* Native() const = 0;
};

// Builds the draw list of a scene: depth-first over active objects, CanvasGroup alpha applied.
void BuildDrawList(Scene& scene, DrawList& out);

} // namespace engine
