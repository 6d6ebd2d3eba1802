#pragma once
// What one frame draws, in order: runs of triangles, each with a texture (or none for flat
// colour), the screen bounds they cover and a signature of their content. The renderer
// compares a frame's list with the previous one and redraws only the area that changed.
//
// A picture may be added before its texture is looked up (AddPicture): the renderer then
// looks pictures up from the top of the frame down and stops at the first opaque one that
// covers the whole canvas, so a picture hidden under it is never decoded. Outside the
// renderer (DeferPictures off, the default) AddPicture looks it up at once.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture;
class SceneObject;

// What draws a picture whose texture is looked up late: the texture for one of the pictures
// it added (null: that picture draws nothing this frame).
class PictureSource {
public:
    virtual Texture* ResolvePicture(size_t slot) = 0;

protected:
    ~PictureSource() = default;
};

struct DrawItem {
    Texture* texture = nullptr;   // null: untextured triangles
    size_t first = 0;             // into DrawList::vertices
    size_t count = 0;             // a multiple of 3
    Rect bounds;                  // canvas area the triangles cover
    Rect clip;                    // empty: no clipping
    uint64_t signature = 0;       // changes whenever what is drawn changes
    uint64_t textureKey = 0;      // the texture's id and, unless it is append-only, its version
    PictureSource* source = nullptr;   // set while the texture is still to be looked up
    size_t slot = 0;                   // what the source is asked for
};

class DrawList {
public:
    std::vector<Vertex> vertices;
    std::vector<DrawItem> items;

    void Clear();
    // Appends triangles (count a multiple of 3); bounds and signature are computed here.
    void AddTriangles(Texture* texture, const Vertex* v, size_t count);
    // Appends triangles whose texture the source gives for `slot`: at once, or when the
    // renderer resolves the list (DeferPictures on).
    void AddPicture(PictureSource* source, size_t slot, const Vertex* v, size_t count);
    void AddPictureQuad(PictureSource* source, size_t slot, Rect dst, Rect uv, Color color);
    void DeferPictures(bool on) { defer = on; }
    // Looks up a deferred item's texture and seals its signature; false when there is none
    // (the item must then not be drawn).
    bool Resolve(DrawItem& item);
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
    // Appends the item's triangles with its shape's signature; false when there are none.
    bool Append(const Vertex* v, size_t count);
    static void SetTexture(DrawItem& item, Texture* texture);

    Rect currentClip{};
    bool defer = false;
};

} // namespace engine
