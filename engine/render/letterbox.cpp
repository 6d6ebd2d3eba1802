/*
 * Fits the canvas into a window and maps points back by inverting that placement.
 */
#include "engine/render/letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect LetterboxViewport(int windowW, int windowH)
{
    if (windowW <= 0 || windowH <= 0) return {0, 0, float(kCanvasWidth), float(kCanvasHeight)};
    // The tighter side sets the scale: 1920x1200 gives min(1, 1.11), so 1920x1080 at y 60.
    float scale = std::min(float(windowW) / kCanvasWidth, float(windowH) / kCanvasHeight);
    float w = std::round(kCanvasWidth * scale), h = std::round(kCanvasHeight * scale);
    return {std::floor((windowW - w) * 0.5f), std::floor((windowH - h) * 0.5f), w, h};
}

Vec2 WindowToCanvasPoint(Rect viewport, Vec2 p)
{
    if (viewport.Empty()) return p;
    return {(p.x - viewport.x) * kCanvasWidth / viewport.w, (p.y - viewport.y) * kCanvasHeight / viewport.h};
}

} // namespace engine
