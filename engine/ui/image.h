#pragma once
// A picture or a flat rectangle filling its object's rectangle. `picture` names a file under
// data/art/ (through the texture cache); empty draws a rectangle in `color`. The colour tints
// the picture and is multiplied by the CanvasGroup alpha above it.
//   Simple: the picture stretched over the rectangle (or fitted inside it, centred, with
//           preserveAspect), showing the uvRect part of it (0..1, top-left origin).
//   Sliced: a nine-part panel. `border` (left, top, right, bottom) is in canvas pixels of the
//           picture at its own size: the corners keep that size, the edges and centre stretch.
//           When the rectangle is smaller than the two borders, they shrink together.
// A picture still being made (preloaded on the worker) or one that failed draws nothing.
// An SVG drawn at a size that changes from frame to frame (a tween) is rasterised at coarse
// size steps meanwhile, and at its exact size once the size holds still; a sliced panel is
// drawn from one texture composed at its size while the size holds, in nine parts while not.
#include <string>

#include "engine/render/graphic.h"
#include "engine/render/texture_cache.h"

namespace engine {

class Image : public Graphic, public PictureSource {
public:
    enum class Type { Simple, Sliced };

    std::string picture;
    Type type = Type::Simple;
    float border[4] = {0, 0, 0, 0};
    bool preserveAspect = false;
    Rect uvRect{0, 0, 1, 1};

    void Draw(DrawList& out, const DrawContext& ctx) override;
    Texture* ResolvePicture(size_t slot) override;

private:
    void DrawSliced(DrawList& out, Rect rect, Color tint);
    // Whether the raster size differs from the last frame's (and remembers it).
    bool SizeMoved(int w, int h);

    // Raster size asked for by the last Draw (-1: never drawn); stepped: that raster was a step.
    int lastW = -1, lastH = -1;
    int steppedW = 0, steppedH = 0;
    bool stepped = false;
    // The raster size of the picture the last Draw added, and whether it moved then.
    int drawW = 0, drawH = 0;
    bool drawMoved = false;
    Color lastTint{};   // tint of the last sliced draw
    // The picture at its drawn size and the composed panel, as last found in the cache.
    TextureHandle pictureHandle, panelHandle;
};

} // namespace engine
