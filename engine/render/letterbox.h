#pragma once
// Where the 1920x1080 canvas sits in a window of any size: scaled as large as fits, keeping
// 16:9, centred, with black bars on the two other sides.
#include "engine/core/math.h"

namespace engine {

constexpr int kCanvasWidth = 1920;
constexpr int kCanvasHeight = 1080;

// The canvas's rectangle in window pixels (edges rounded to whole pixels).
Rect LetterboxViewport(int windowW, int windowH);
// A window point to a canvas point through that viewport; points on the bars land outside
// 0..1920 x 0..1080, so they hit nothing.
Vec2 WindowToCanvasPoint(Rect viewport, Vec2 windowPoint);

} // namespace engine
