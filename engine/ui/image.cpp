#include "engine/ui/image.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {
int Pixels(float v) { return int(std::lround(v)); }
} // namespace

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
    Texture* texture = cache.Get(picture, Pixels(fullW), Pixels(fullH));
    if (!texture) return;
    out.AddQuad(texture, rect, uvRect, tint);
}

void Image::DrawSliced(DrawList& out, Rect rect, Color tint)
{
    TextureCache& cache = TextureCache::Instance();
    auto natural = cache.NaturalSize(picture);
    if (!natural || natural->x <= 0 || natural->y <= 0) return;
    // The corners are cut at the picture's own size, where one picture pixel is one canvas pixel.
    Texture* texture = cache.Get(picture, Pixels(natural->x), Pixels(natural->y));
    if (!texture) return;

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
