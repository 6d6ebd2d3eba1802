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
// The same pixels, every texel fetched one by one (no run taken in pieces from the picture's
// rows): what the faster way must match.
bool DrawTexturedTrianglesByTexel(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* picture,
                                  const Vertex* v, size_t count, bool blend);

// RGBA32 pixels of a picture held elsewhere (the software renderer's own copy).
struct PixelsView {
    const void* pixels = nullptr;
    int w = 0, h = 0, pitch = 0;
};

// Draws count vertices of quads (0 1 2 2 4 0, as DrawList::QuadVertices) tinted in colour or
// alpha, each axis-aligned, of one colour and copied 1:1 where SDL's software renderer puts
// it: the same pixels as SDL, which sends a tinted copy through its generic blitter (about
// 30 ns a pixel: a fading 16-glyph prompt took 1.3 ms). False, with nothing drawn, when any
// quad is not such a copy.
bool DrawTintedQuads(SDL_Surface* target, const SDL_Rect& clip, const PixelsView& picture, const Vertex* v,
                     size_t count, bool blend);

} // namespace engine
