#pragma once
// Textured triangles drawn straight into an RGBA32 surface, for the turned pictures SDL's software
// renderer would send through its generic triangle blitter (about five times the cost a pixel).
// It draws the pixels SDL does: pixel centres inside by the top-left rule, the nearest texel,
// SDL's straight-alpha blend with its integer rounding, tint as colour and alpha modulation.
// The caller flushes SDL's queued commands first, so the draw order holds.
#include <cstddef>

#include "engine/core/math.h"

struct SDL_Surface;
struct SDL_Rect;

namespace engine {

// Draws count vertices (a multiple of 3) of `picture` into `target` inside `clip` (target
// pixels), blended when `blend` is set, copied otherwise. False, with nothing drawn, when it
// cannot draw them as SDL would: a surface not RGBA32, or a triangle whose corners differ in
// colour (SDL shades those).
bool DrawTexturedTriangles(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* picture, const Vertex* v,
                           size_t count, bool blend);

} // namespace engine
