#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {
int Pixels(float v) { return int(std::lround(v)); }

bool IsSvg(const std::string& name)
{
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".svg";
}

// Rounds a raster side up to a step of an eighth of its power of two (at least 8 px): a tween
// from 960 to 1920 px wide crosses about eight steps instead of rasterising every frame.
int Step(int side)
{
    int pow2 = 8;
    while (pow2 < side && pow2 < (1 << 13)) pow2 <<= 1;
    int step = std::max(8, pow2 / 8);
    return (side + step - 1) / step * step;
}
} // namespace

bool Image::SizeMoved(int w, int h)
{
    bool moved = lastW >= 0 && (w != lastW || h != lastH);
    lastW = w;
    lastH = h;
    return moved;
}

void Image::Draw(DrawList& out, const DrawContext& ctx)
{
    Rect rect = Object().Transform().WorldRect();
    if (rect.Empty()) return;
    Color tint = color.WithAlpha(ctx.alpha);
    if (tint.a == 0) return;
    if (picture.empty()) {
        out.AddRect(rect, tint);
        return;
    }
    if (type == Type::Sliced) {
        DrawSliced(out, rect, tint);
        return;
    }
    TextureCache& cache = TextureCache::Instance();
    if (preserveAspect) {
        if (auto natural = cache.NaturalSize(picture); natural && natural->x > 0 && natural->y > 0) {
            float shown = natural->x * uvRect.w / (natural->y * uvRect.h);
            if (std::isfinite(shown) && shown > 0) {
                if (rect.w / rect.h > shown) {
                    float w = rect.h * shown;
                    rect = {rect.x + (rect.w - w) * 0.5f, rect.y, w, rect.h};
                } else {
                    float h = rect.w / shown;
                    rect = {rect.x, rect.y + (rect.h - h) * 0.5f, rect.w, h};
                }
            }
        }
    }
    // Rasterised at the size the whole picture would have on screen, so a uv window stays sharp.
    float fullW = uvRect.w > 0 ? rect.w / uvRect.w : rect.w;
    float fullH = uvRect.h > 0 ? rect.h / uvRect.h : rect.h;
    drawW = Pixels(fullW);
    drawH = Pixels(fullH);
    drawMoved = SizeMoved(drawW, drawH);
    out.AddPictureQuad(this, 0, rect, uvRect, tint);
}

Texture* Image::ResolvePicture(size_t)
{
    TextureCache& cache = TextureCache::Instance();
    const int w = drawW, h = drawH;
    if (IsSvg(picture) && drawMoved) {
        steppedW = Step(w);
        steppedH = Step(h);
        stepped = true;
        return cache.GetTransient(picture, steppedW, steppedH);
    }
    if (stepped) {
        // Just stopped: keep the step on screen until the exact raster is made on the worker.
        if (Texture* exact = cache.Peek(picture, w, h)) {
            stepped = false;
            return exact;
        }
        cache.Preload(picture, w, h);
        if (Texture* step = cache.Peek(picture, steppedW, steppedH)) return step;
        stepped = false;
    }
    return cache.Get(pictureHandle, picture, w, h);
}

void Image::DrawSliced(DrawList& out, Rect rect, Color tint)
{
    TextureCache& cache = TextureCache::Instance();
    auto natural = cache.NaturalSize(picture);
    if (!natural || natural->x <= 0 || natural->y <= 0) return;

    float l = std::max(border[0], 0.0f), t = std::max(border[1], 0.0f);
    float r = std::max(border[2], 0.0f), b = std::max(border[3], 0.0f);
    // Never cut past the picture itself.
    l = std::min(l, natural->x);
    r = std::min(r, natural->x - l);
    t = std::min(t, natural->y);
    b = std::min(b, natural->y - t);
    // On screen the borders shrink together when the rectangle is too small for them.
    float sx = l + r > rect.w ? rect.w / (l + r) : 1.0f;
    float sy = t + b > rect.h ? rect.h / (t + b) : 1.0f;

    // Holding still: one texture composed at the panel's size, drawn 1:1 on whole pixels.
    int x0 = Pixels(rect.x), y0 = Pixels(rect.y);
    int w = Pixels(rect.Right()) - x0, h = Pixels(rect.Bottom()) - y0;
    if (!SizeMoved(w, h) && w > 0 && h > 0) {
        const float fitted[4] = {l, t, r, b};
        bool fading = !(tint == lastTint);
        lastTint = tint;
        if (Texture* panel = cache.GetSliced(panelHandle, picture, w, h, fitted, tint, fading)) {
            out.AddQuad(panel, {float(x0), float(y0), float(w), float(h)}, {0, 0, 1, 1}, Color::White());
            return;
        }
    }
    // The corners are cut at the picture's own size, where one picture pixel is one canvas pixel.
    Texture* texture = cache.Get(pictureHandle, picture, Pixels(natural->x), Pixels(natural->y));
    if (!texture) return;

    const float xs[4] = {rect.x, rect.x + l * sx, rect.Right() - r * sx, rect.Right()};
    const float ys[4] = {rect.y, rect.y + t * sy, rect.Bottom() - b * sy, rect.Bottom()};
    const float us[4] = {0, l / natural->x, 1 - r / natural->x, 1};
    const float vs[4] = {0, t / natural->y, 1 - b / natural->y, 1};

    Vertex v[9 * 6];
    size_t n = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rect dst{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            if (dst.Empty()) continue;
            Rect uv{us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
            DrawList::QuadVertices(dst, uv, tint, v + n);
            n += 6;
        }
    out.AddTriangles(texture, v, n);
}

} // namespace engine
