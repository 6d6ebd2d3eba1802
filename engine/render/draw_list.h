#pragma once
// What one frame draws, in order: runs of triangles, each with a texture (or none for flat
// colour), the screen bounds they cover and a signature of their content. The renderer
// compares a frame's list with the previous one and redraws only the area that changed.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture;
class SceneObject;

struct DrawItem {
    Texture* texture = nullptr;   // null: untextured triangles
    size_t first = 0;             // into DrawList::vertices
    size_t count = 0;             // a multiple of 3
    Rect bounds;                  // canvas area the triangles cover
    Rect clip;                    // empty: no clipping
    uint64_t signature = 0;       // changes whenever what is drawn changes
    uint64_t textureKey = 0;      // the texture's id and, unless it is append-only, its version
};

class DrawList {
public:
    std::vector<Vertex> vertices;
    std::vector<DrawItem> items;

    void Clear();
    // Appends triangles (count a multiple of 3); bounds and signature are computed here.
    void AddTriangles(Texture* texture, const Vertex* v, size_t count);
    // Canvas bounds of count vertices (the box an item's triangles cover).
    static Rect Bounds(const Vertex* v, size_t count);
    // A textured quad: dst in canvas pixels, uv in 0..1 of the texture (ignored when null).
    void AddQuad(Texture* texture, Rect dst, Rect uv, Color color);
    void AddRect(Rect dst, Color color) { AddQuad(nullptr, dst, {0, 0, 1, 1}, color); }
    // Clip for the items added from now on (empty rect: none).
    void SetClip(Rect clip) { currentClip = clip; }
    Rect Clip() const { return currentClip; }

    // Quad vertices in the order every label and image uses (two triangles):
    // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-right, 4 bottom-left, 5 top-left.
    static void QuadVertices(Rect dst, Rect uv, Color color, Vertex out[6]);

private:
    Rect currentClip{};
};

} // namespace engine
