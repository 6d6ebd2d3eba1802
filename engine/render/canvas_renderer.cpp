#include "engine/render/canvas_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <exception>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/start_trace.h"
#include "engine/core/time.h"
#include "engine/render/dirty_region.h"
#include "engine/render/font.h"
#include "engine/render/letterbox.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/render/textured_triangles.h"

namespace engine {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex) && offsetof(Vertex, color) == offsetof(SDL_Vertex, color) &&
                  offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord),
              "engine::Vertex must match SDL_Vertex: the draw list is passed to SDL as is");

namespace {
SDL_Rect ToPixels(const Rect& r)
{
    int l = int(std::floor(r.x)), t = int(std::floor(r.y));
    return {l, t, int(std::ceil(r.Right())) - l, int(std::ceil(r.Bottom())) - t};
}

// The canvas area that belongs to an item and a dirty rectangle (its clip inside the rectangle).
Rect ClipFor(const DrawItem& item, const Rect& area)
{
    return item.clip.Empty() ? area : area.Intersection(item.clip);
}

} // namespace

CanvasRenderer::CanvasRenderer(SDL_Renderer* r) : renderer(r) {}

CanvasRenderer::~CanvasRenderer() { DestroyNative(); }

void CanvasRenderer::DestroyNative()
{
    if (!renderer) return;
    Texture::ForgetRenderer(renderer);
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
}

bool CanvasRenderer::DrawScene(Scene& scene)
{
    try {
        std::swap(current, previous);
        Fonts::KeepAtlasFor(renderer);
        BuildDrawList(scene, current);
        if (stats.framesDrawn == 0) StartTrace::Mark("draw list built");
        // After the list is built every texture on screen has been asked for this frame.
        TextureCache::Instance().Trim(Time::Now());

        if (fullRedraw)
            lastRects = {{0, 0, float(kCanvasWidth), float(kCanvasHeight)}};
        else
            lastRects = DirtyRects(previous, current);
        fullRedraw = false;
        lastDirty = UnionOf(lastRects);
        if (lastRects.empty()) return false;

        SDL_SetRenderTarget(renderer, CanvasTarget());
        for (const Rect& area : lastRects) DrawArea(area);
        SDL_RenderSetClipRect(renderer, nullptr);
        if (stats.framesDrawn == 0) StartTrace::Mark("canvas drawn");
        ++stats.framesDrawn;
        Present();
        ++stats.presents;
        return true;
    } catch (const std::exception& e) {
        Log::Line(std::string("frame not drawn: ") + e.what());
    }
    fullRedraw = true;
    return false;
}

void CanvasRenderer::DrawArea(const Rect& area)
{
    SDL_Rect px = ToPixels(area);
    stats.pixelsRedrawn += uint64_t(px.w) * uint64_t(px.h);
    SDL_RenderSetClipRect(renderer, &px);

    const auto& items = current.items;
    const auto* verts = reinterpret_cast<const SDL_Vertex*>(current.vertices.data());
    // Start at the last item that overwrites the whole area (a full-screen background): the
    // clear and everything under it would be painted over unseen.
    size_t start = 0;
    bool covered = false;
    for (size_t i = items.size(); i-- > 0 && !covered;) {
        const DrawItem& item = items[i];
        if (CoversArea(item, current.vertices.data() + item.first, area) &&
            (!item.texture || item.texture->Upload(renderer))) {
            start = i;
            covered = true;
        }
    }
    if (!covered) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, &px);
    }
    for (size_t i = start; i < items.size();) {
        const DrawItem& first = items[i];
        Rect clip = ClipFor(first, area);
        if (!ItemArea(first).Intersects(area) || clip.Empty()) {
            ++i;
            continue;
        }
        // Extend the batch over following items that share texture and clip and whose vertices
        // follow on in the list, so they go to SDL in one call without copying.
        size_t end = i + 1, count = first.count;
        while (end < items.size() && items[end].texture == first.texture && items[end].clip == first.clip &&
               items[end].first == first.first + count && ItemArea(items[end]).Intersects(area)) {
            count += items[end].count;
            ++end;
        }
        SDL_Texture* texture = first.texture ? first.texture->Upload(renderer) : nullptr;
        if (!first.texture || texture) {
            SDL_Rect clipPx = ToPixels(clip);
            SDL_RenderSetClipRect(renderer, &clipPx);
            const Vertex* v = current.vertices.data() + first.first;
            bool quads = IndexQuads(v, count);
            // Blending an opaque fill or picture costs several times a plain fill or row copy in
            // software; an opaque picture untinted in alpha needs none.
            bool opaque = !texture || first.texture->Opaque();
            for (size_t k = 0; k < count && opaque; ++k) opaque = v[k].color.a == 255;
            if (texture)
                SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            else
                SDL_SetRenderDrawBlendMode(renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            if (!texture && quads && FillQuads(v, count)) {
                // drawn as rectangles
            } else if (texture && DrawTurned(*first.texture, v, count, clipPx, opaque)) {
                // drawn by our rasteriser
            } else if (texture && quads && DrawTinted(*first.texture, texture, v, count, clipPx, opaque)) {
                // copied by ours
            } else {
                const SDL_Vertex* from = verts + first.first;
                if (texture && quads && ClipQuadsToCanvas(v, count))
                    from = reinterpret_cast<const SDL_Vertex*>(clipped.data());
                int n = int(count);
                if (quads) {
                    const Vertex* all = reinterpret_cast<const Vertex*>(from);
                    CullQuads(all, clipPx);
                    if (indices.size() < count / 2) {
                        // Only the vertices of the kept quads: SDL walks every vertex it is given.
                        culled.clear();
                        for (size_t k = 0; k < indices.size(); k += 6) {
                            const int b = int(culled.size());
                            for (size_t c : {0, 1, 2, 4}) culled.push_back(all[indices[k + c]]);
                            const int q[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
                            std::copy_n(q, 6, indices.begin() + long(k));
                        }
                        from = reinterpret_cast<const SDL_Vertex*>(culled.data());
                        n = int(culled.size());
                    }
                }
                if (!quads || !indices.empty())
                    SDL_RenderGeometry(renderer, texture, from, n, quads ? indices.data() : nullptr,
                                       quads ? int(indices.size()) : 0);
            }
            ++stats.batches;
            stats.itemsDrawn += end - i;
        }
        i = end;
    }
}

bool CanvasRenderer::DrawTurned(const Texture& texture, const Vertex* v, size_t count, const SDL_Rect& clip,
                                bool opaque)
{
    // SDL 2.26 draws a turned picture through its generic triangle blitter at about 20 ns a
    // pixel (a tilted head: 6 to 9 ms a frame); ours draws the same pixels at a few ns. Parts
    // that are axis-aligned stay with SDL, whose copies are fast and scale smoothly.
    SDL_Surface* canvas = CanvasSurface();
    if (!canvas || !texture.Pixels()) return false;
    bool turned = false;
    for (size_t i = 0; i + 2 < count && !turned; i += 3) {
        const Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        // A triangle of an axis-aligned quad has two sides along the axes.
        int along = (a.x == b.x || a.y == b.y) + (b.x == c.x || b.y == c.y) + (c.x == a.x || c.y == a.y);
        turned = along < 2;
    }
    if (!turned) return false;
    // Run what SDL has queued so far, so the canvas holds everything drawn before this.
    SDL_RenderFlush(renderer);
    return DrawTexturedTriangles(canvas, clip, texture.Pixels(), v, count, !opaque);
}

bool CanvasRenderer::DrawTinted(const Texture& texture, SDL_Texture* uploaded, const Vertex* v, size_t count,
                                const SDL_Rect& clip, bool opaque)
{
    // Labels are tinted (ink, a fading prompt): SDL copies a tinted picture through its generic
    // blitter, several times the cost of an untinted one. Ours copies the same pixels.
    SDL_Surface* canvas = CanvasSurface();
    if (!canvas || v[0].color == Color::White()) return false;
    PixelsView view;
    if (const SDL_Surface* p = texture.Pixels()) {
        view = {p->pixels, p->w, p->h, p->pitch};
    } else {
        // The software renderer's streaming copy hands out its own pixels (no copy made).
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(uploaded, nullptr, &pixels, &pitch) != 0) return false;
        SDL_UnlockTexture(uploaded);
        view = {pixels, texture.Width(), texture.Height(), pitch};
    }
    SDL_RenderFlush(renderer);
    return DrawTintedQuads(canvas, clip, view, v, count, !opaque);
}

bool CanvasRenderer::FillQuads(const Vertex* v, size_t count)
{
    // SDL 2.26's software renderer runs flat quads through its triangle rasteriser even when
    // indexed (about twenty times the cost of a rectangle fill): fill axis-aligned ones of one
    // colour as rectangles. Anything else is left to SDL_RenderGeometry.
    auto same = [](const Color& a, const Color& b) { return a == b; };
    for (size_t i = 0; i < count; i += 6) {
        const Vertex* q = v + i;
        bool axisAligned = q[0].position.y == q[1].position.y && q[1].position.x == q[2].position.x &&
                           q[2].position.y == q[4].position.y && q[4].position.x == q[0].position.x &&
                           q[0].position.x <= q[1].position.x && q[0].position.y <= q[4].position.y;
        if (!axisAligned || !same(q[0].color, q[1].color) || !same(q[0].color, q[2].color) ||
            !same(q[0].color, q[4].color))
            return false;
    }
    for (size_t i = 0; i < count; i += 6) {
        const Vertex* q = v + i;
        // The pixels whose centres are inside, as the triangle rasteriser covers them.
        int l = int(std::ceil(q[0].position.x - 0.5f)), t = int(std::ceil(q[0].position.y - 0.5f));
        int r = int(std::ceil(q[1].position.x - 0.5f)), b = int(std::ceil(q[4].position.y - 0.5f));
        if (r <= l || b <= t) continue;
        SDL_Rect px{l, t, r - l, b - t};
        SDL_SetRenderDrawColor(renderer, q[0].color.r, q[0].color.g, q[0].color.b, q[0].color.a);
        SDL_RenderFillRect(renderer, &px);
    }
    return true;
}

bool CanvasRenderer::ClipQuadsToCanvas(const Vertex* v, size_t count)
{
    // SDL's software renderer scales a copy that reaches past the canvas through a temporary
    // surface the size of the whole copy (a zooming background: a 2400x1350 allocation, stretch
    // and blit each frame). Cut such quads at the canvas edge, texture coordinates with them; the
    // cut is the same every frame, so partial redraws sample the picture as full ones do.
    const float W = float(kCanvasWidth), H = float(kCanvasHeight);
    auto outside = [&](const Vertex* q) {
        return q[0].position.x < 0 || q[0].position.y < 0 || q[2].position.x > W || q[2].position.y > H;
    };
    bool any = false;
    for (size_t i = 0; i < count && !any; i += 6) any = outside(v + i);
    if (!any) return false;
    clipped.assign(v, v + count);
    for (size_t i = 0; i < count; i += 6) {
        Vertex* q = clipped.data() + i;
        Vertex &tl = q[0], &tr = q[1], &br = q[2], &bl = q[4];
        bool aligned = tl.position.y == tr.position.y && tr.position.x == br.position.x &&
                       br.position.y == bl.position.y && bl.position.x == tl.position.x &&
                       tl.position.x < tr.position.x && tl.position.y < bl.position.y && tl.uv.y == tr.uv.y &&
                       tr.uv.x == br.uv.x && br.uv.y == bl.uv.y && bl.uv.x == tl.uv.x;
        if (!aligned || !outside(q)) continue;
        float x0 = tl.position.x, y0 = tl.position.y, x1 = br.position.x, y1 = br.position.y;
        float u0 = tl.uv.x, v0 = tl.uv.y, u1 = br.uv.x, v1 = br.uv.y;
        float l = std::max(x0, 0.0f), t = std::max(y0, 0.0f), r = std::min(x1, W), b = std::min(y1, H);
        if (r <= l || b <= t) continue;   // wholly off the canvas: SDL skips it
        float ul = u0 + (u1 - u0) * (l - x0) / (x1 - x0), ur = u0 + (u1 - u0) * (r - x0) / (x1 - x0);
        float vt = v0 + (v1 - v0) * (t - y0) / (y1 - y0), vb = v0 + (v1 - v0) * (b - y0) / (y1 - y0);
        tl.position = {l, t};
        tl.uv = {ul, vt};
        tr.position = {r, t};
        tr.uv = {ur, vt};
        br.position = {r, b};
        br.uv = {ur, vb};
        bl.position = {l, b};
        bl.uv = {ul, vb};
        q[3] = br;
        q[5] = tl;
    }
    return true;
}

void CanvasRenderer::CullQuads(const Vertex* v, const SDL_Rect& clip)
{
    // SDL's software renderer takes every quad it is given through its copy or triangle code,
    // clip or not; a label's glyphs and a panel's slices mostly lie outside a small dirty area
    // (the glyph just typed). A quad whose corners all lie outside the clip touches none of it.
    const float l = float(clip.x), t = float(clip.y), r = float(clip.x + clip.w), b = float(clip.y + clip.h);
    size_t kept = 0;
    for (size_t i = 0; i < indices.size(); i += 6) {
        float x0 = v[indices[i]].position.x, x1 = x0, y0 = v[indices[i]].position.y, y1 = y0;
        for (size_t k : {i + 1, i + 2, i + 4}) {
            const Vec2& p = v[indices[k]].position;
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        if (x1 < l || x0 > r || y1 < t || y0 > b) continue;
        if (kept != i) std::copy_n(indices.begin() + long(i), 6, indices.begin() + long(kept));
        kept += 6;
    }
    indices.resize(kept);
}

bool CanvasRenderer::IndexQuads(const Vertex* v, size_t count)
{
    // SDL's software renderer draws two triangles as one blit or fill, many times faster than
    // its triangle rasteriser, but only when they share vertices by index. Our quads repeat two
    // corners (0 1 2 2 4 0); point the repeats at the first copies. Anything else (a rig's
    // rotated parts) goes unindexed.
    auto same = [](const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof(Vertex)) == 0; };
    indices.clear();
    if (count % 6 != 0) return false;
    for (size_t i = 0; i < count; i += 6) {
        if (!same(v[i + 3], v[i + 2]) || !same(v[i + 5], v[i])) return false;
        int b = int(i);
        indices.insert(indices.end(), {b, b + 1, b + 2, b + 2, b + 4, b});
    }
    return true;
}

bool CanvasRenderer::SaveScreenshot(const std::string& path)
{
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = shot != nullptr;
    std::string why = ok ? "" : SDL_GetError();
    if (ok) {
        SDL_SetRenderTarget(renderer, CanvasTarget());
        SDL_RenderSetClipRect(renderer, nullptr);
        ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
        if (!ok) why = SDL_GetError();
    }
    if (ok) {
        ok = IMG_SavePNG(shot, path.c_str()) == 0;
        if (!ok) why = SDL_GetError();
    }
    SDL_FreeSurface(shot);
    if (!ok) Log::Line(path + ": cannot save screenshot: " + why);
    return ok;
}

Color CanvasRenderer::PixelAt(int x, int y)
{
    if (x < 0 || y < 0 || x >= kCanvasWidth || y >= kCanvasHeight) return Color::Clear();
    uint8_t p[4] = {0, 0, 0, 0};
    SDL_Rect one{x, y, 1, 1};
    SDL_SetRenderTarget(renderer, CanvasTarget());
    SDL_RenderSetClipRect(renderer, nullptr);
    if (SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, p, 4) != 0) return Color::Clear();
    return {p[0], p[1], p[2], p[3]};
}

} // namespace engine
