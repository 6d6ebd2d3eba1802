#pragma once
// Copies the 1920x1080 canvas into a window surface, letterboxed and smoothed (bilinear), one
// window rectangle at a time. Every window pixel is worked out from the same per-column and
// per-row taps whatever rectangle it is copied in, so copying only the area a canvas change
// reaches gives exactly the pixels a full copy would: no seams at the edges of the area.
// Canvas pixels are RGBA32; the window surface must be 32 bits with 8-bit channels (Supports).
#include <vector>

#include <SDL.h>

#include "engine/core/math.h"

namespace engine {

class CanvasScaler {
public:
    static bool Supports(const SDL_PixelFormat* windowFormat);
    // The canvas's rectangle in the window (LetterboxViewport of the window's size).
    void SetViewport(const SDL_Rect& viewport);
    const SDL_Rect& Viewport() const { return viewport; }
    // Window pixels whose taps read any canvas pixel of canvasArea: every pixel a change there
    // can alter, and no other (empty when the area is outside the canvas).
    SDL_Rect WindowArea(const Rect& canvasArea) const;
    // Writes the window pixels of area (clipped to the viewport) from the canvas.
    void Copy(const SDL_Surface* canvas, SDL_Surface* window, const SDL_Rect& area) const;

private:
    struct Tap {
        int first = 0;    // canvas column (row) of the left (upper) sample
        int second = 0;   // the right (lower) one, the same at the canvas edge
        int weight = 0;   // of the second sample, 0..256
    };
    static std::vector<Tap> Taps(int windowLength, int canvasLength);
    // First index in [0, taps.size()) whose second tap is at or past canvas index `from`, and
    // one past the last whose first tap is before `to`.
    static void Span(const std::vector<Tap>& taps, int from, int to, int& begin, int& end);

    SDL_Rect viewport{0, 0, 0, 0};
    std::vector<Tap> columns, rows;
};

} // namespace engine
