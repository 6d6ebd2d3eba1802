#include "engine/render/textured_triangles.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {
// Sixteenths of a pixel, as SDL's rasteriser snaps corners.
constexpr int64_t kSub = 16;

struct Corner {
    int64_t x, y;   // kSub units
    double u, v;    // texels, as SDL maps them: 0..1 onto 0..size-1, truncated
};

// Rounds towards minus infinity where plain division truncates: -5 over 16 gives -1, not 0. Needs
// b > 0; negating both argument and result gives a ceiling.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Signed distance-like value of p from the edge a->b; positive inside a positively wound triangle.
struct Edge {
    int64_t stepX, stepY, bias;
    int64_t At(int64_t px, int64_t py, const Corner& a) const { return stepY * (py - a.y) + stepX * (px - a.x); }
};

Edge MakeEdge(const Corner& a, const Corner& b)
{
    int64_t dx = b.x - a.x, dy = b.y - a.y;
    // Top-left rule: a pixel centre on an edge two triangles share belongs to exactly one.
    bool inclusive = dy > 0 || (dy == 0 && dx < 0);
    // At() yields integers, so a bias of -1 turns the test "at least 0" into "above 0" and drops
    // centres lying exactly on the edge.
    return {-dy, dx, inclusive ? 0 : -1};
}

// x / 255 rounded down, exact for every product of two bytes.
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// One row of texels tinted and copied or blended as SDL's generic blitter does it: colour and
// alpha modulated, then (blended) premultiplied and src + (255 - srcA) * dst / 255, each step
// in integers rounded down. Blended, it is done without
// branches: a clear result (a = 0) gives d * 255 / 255 = d, an opaque one t * 255 / 255 + 0 = t,
// so the pixels SDL's blitter leaves or overwrites come out the same, and four pixels go at a
// time in 16-bit lanes (every product of two bytes fits, and so does Div255's sum).
void TintRow(const uint8_t* s, uint8_t* d, int n, Color tint, bool blend)
{
    const uint32_t m[4] = {tint.r, tint.g, tint.b, tint.a};
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
    auto div255 = [&](__m128i v) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8); };
    const short mr = short(tint.r), mg = short(tint.g), mb = short(tint.b), ma = short(tint.a);
    // Colour lanes tinted, the alpha lane by alpha (copied) or left for the blend's own alpha.
    const __m128i tintAll = _mm_setr_epi16(mr, mg, mb, ma, mr, mg, mb, ma);
    const __m128i tintColour = _mm_setr_epi16(mr, mg, mb, 0, mr, mg, mb, 0);
    const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    const __m128i alphaTint = _mm_set1_epi16(ma);
    // Two pixels in 16-bit lanes.
    auto blendTwo = [&](__m128i sp, __m128i dp) {
        const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xFF), 0xFF);
        const __m128i a = div255(_mm_mullo_epi16(sa, alphaTint));
        const __m128i c = _mm_or_si128(div255(_mm_mullo_epi16(sp, tintColour)), alphaLane);
        return _mm_add_epi16(div255(_mm_mullo_epi16(c, a)), div255(_mm_mullo_epi16(_mm_sub_epi16(full, a), dp)));
    };
    // Most of a glyph is clear and most of a character's part opaque: four such texels in a
    // row are left or copied as they are (what the arithmetic gives them).
    const bool plain = tint == Color::White();
    const __m128i alphaBytes = _mm_set1_epi32(int(0xFF000000u));
    for (; x + 4 <= n; x += 4, s += 16, d += 16) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        if (blend || plain) {
            const __m128i alpha = _mm_and_si128(sp, alphaBytes);
            if (blend && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) continue;
            if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBytes)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), sp);
                continue;
            }
        }
        const __m128i lo = _mm_unpacklo_epi8(sp, zero), hi = _mm_unpackhi_epi8(sp, zero);
        __m128i r;
        if (blend) {
            const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            r = _mm_packus_epi16(blendTwo(lo, _mm_unpacklo_epi8(dp, zero)), blendTwo(hi, _mm_unpackhi_epi8(dp, zero)));
        } else {
            r = _mm_packus_epi16(div255(_mm_mullo_epi16(lo, tintAll)), div255(_mm_mullo_epi16(hi, tintAll)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), r);
    }
#endif
    for (; x < n; ++x, s += 4, d += 4) {
        const uint32_t a = Div255(s[3] * m[3]);
        if (!blend) {
            for (int c = 0; c < 3; ++c) d[c] = uint8_t(Div255(s[c] * m[c]));
            d[3] = uint8_t(a);
            continue;
        }
        const uint32_t k = 255 - a;
        for (int c = 0; c < 3; ++c) d[c] = uint8_t(Div255(Div255(s[c] * m[c]) * a) + Div255(k * d[c]));
        d[3] = uint8_t(a + Div255(k * d[3]));
    }
}

// How many steps of `step` (16.16) from `frac` (the fraction past a whole texel, 0..65535) stay
// on that texel: at least one.
inline int PieceLength(int frac, int step)
{
    if (step > 0) return (65536 - frac + step - 1) / step;
    if (step < 0) return frac / -step + 1;
    return 256;
}

void DrawOne(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* picture, Corner a, Corner b, Corner c,
             Color tint, bool blend, bool byTexel)
{
    int64_t area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0) return;
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    const Edge ab = MakeEdge(a, b), bc = MakeEdge(b, c), ca = MakeEdge(c, a);
    // Pixels whose centres (x * kSub + kSub / 2) can be inside the triangle's box.
    auto first = [](int64_t lo) { return -FloorDiv(-(lo - kSub / 2), kSub); };
    auto last = [](int64_t hi) { return FloorDiv(hi - kSub / 2, kSub); };
    int64_t x0 = std::max<int64_t>(first(std::min({a.x, b.x, c.x})), clip.x);
    int64_t x1 = std::min<int64_t>(last(std::max({a.x, b.x, c.x})), clip.x + clip.w - 1);
    int64_t y0 = std::max<int64_t>(first(std::min({a.y, b.y, c.y})), clip.y);
    int64_t y1 = std::min<int64_t>(last(std::max({a.y, b.y, c.y})), clip.y + clip.h - 1);
    if (x1 < x0 || y1 < y0) return;

    // Texel coordinates are affine in the canvas: weights of a, b, c are bc, ca, ab over area.
    const double inv = 1.0 / double(area);
    // Per pixel along a row (kSub units).
    const double duX = (double(bc.stepX) * a.u + double(ca.stepX) * b.u + double(ab.stepX) * c.u) * inv * kSub;
    const double dvX = (double(bc.stepX) * a.v + double(ca.stepX) * b.v + double(ab.stepX) * c.v) * inv * kSub;
    const int64_t fduX = std::llround(duX * 65536.0), fdvX = std::llround(dvX * 65536.0);
    const double duY = (double(bc.stepY) * a.u + double(ca.stepY) * b.u + double(ab.stepY) * c.u) * inv * kSub;
    const double dvY = (double(bc.stepY) * a.v + double(ca.stepY) * b.v + double(ab.stepY) * c.v) * inv * kSub;
    const int64_t fduY = std::llround(duY * 65536.0), fdvY = std::llround(dvY * 65536.0);
    const int W = picture->w, H = picture->h;
    const auto* src = static_cast<const uint8_t*>(picture->pixels);
    const int srcPitch = picture->pitch;
    auto* dstBase = static_cast<uint8_t*>(target->pixels);
    // A run's texels are fetched into a row (the nearest texel, clamped at the edges), then
    // tinted and blended as a tinted copy is, four pixels at a time.
    uint8_t texels[4 * 256];
    // Pieces shorter than about 16 texels cost more to find than fetching them one by one.
    const bool pieces = !byTexel && std::abs(fduX - 65536) <= 4096 && std::abs(fdvX) <= 4096;

    for (int64_t y = y0; y <= y1; ++y) {
        const int64_t py = y * kSub + kSub / 2, px = x0 * kSub + kSub / 2;
        int64_t lo = 0, hi = x1 - x0;
        bool empty = false;
        for (const auto& [e, from] : {std::pair{&ab, &a}, std::pair{&bc, &b}, std::pair{&ca, &c}}) {
            int64_t at = e->At(px, py, *from) + e->bias;   // inside where at + k * stepX * kSub >= 0
            const int64_t perPixel = e->stepX * kSub;
            if (perPixel > 0) lo = std::max(lo, -FloorDiv(at, perPixel));
            else if (perPixel < 0) hi = std::min(hi, FloorDiv(at, -perPixel));
            else if (at < 0) empty = true;
        }
        if (empty || hi < lo) continue;
        const int64_t sx = px + lo * kSub;
        const double wa = double(bc.At(sx, py, b)), wb = double(ca.At(sx, py, c)), wc = double(ab.At(sx, py, a));
        int64_t fu = std::llround((wa * a.u + wb * b.u + wc * c.u) * inv * 65536.0);
        int64_t fv = std::llround((wa * a.v + wb * b.v + wc * c.v) * inv * 65536.0);
        uint8_t* d = dstBase + size_t(y) * size_t(target->pitch) + size_t(x0 + lo) * 4;
        {
            // The texels of the run two rows down, asked for now: a window frame finds the
            // pictures out of the cache, and the processor does not fetch a turned picture's
            // next rows ahead by itself (half the cost of a part's pixel went waiting for them).
            int64_t pu = fu + 2 * fduY, pv = fv + 2 * fdvY;
            for (int64_t q = lo; q <= hi + 15; q += 16, pu += 16 * fduX, pv += 16 * fdvX) {
                const int64_t tu = std::clamp<int64_t>(pu >> 16, 0, W - 1), tv = std::clamp<int64_t>(pv >> 16, 0, H - 1);
                __builtin_prefetch(src + size_t(tv) * size_t(srcPitch) + size_t(tu) * 4);
            }
        }
        for (int64_t k = lo; k <= hi;) {
            const int n = int(std::min<int64_t>(hi - k + 1, 256));
            const int64_t lastU = (fu + (n - 1) * fduX) >> 16, lastV = (fv + (n - 1) * fdvX) >> 16;
            // Texel coordinates are linear along the run: when both ends fall inside the
            // picture, every texel between does and needs no clamping.
            const bool inside = std::min(fu >> 16, lastU) >= 0 && std::max(fu >> 16, lastU) < W &&
                                std::min(fv >> 16, lastV) >= 0 && std::max(fv >> 16, lastV) < H;
            uint8_t* t = texels;
            if (inside && pieces) {
                // Nearly upright and nearly 1:1, the texels of a run come in pieces of a row each
                // following on from the last (a texel repeated or skipped, or the next row, ends
                // a piece): each piece is copied in one go, and the run tinted whole.
                for (int j = 0; j < n;) {
                    const int64_t u = fu >> 16, v = fv >> 16;
                    const int m = std::min({n - j, PieceLength(int(fu - (u << 16)), int(fduX - 65536)),
                                            PieceLength(int(fv - (v << 16)), int(fdvX))});
                    std::memcpy(t, src + size_t(v) * size_t(srcPitch) + size_t(u) * 4, size_t(m) * 4);
                    t += 4 * m;
                    j += m;
                    fu += m * fduX;
                    fv += m * fdvX;
                }
            } else if (inside) {
                for (int j = 0; j < n; ++j, t += 4, fu += fduX, fv += fdvX)
                    std::memcpy(t, src + size_t(fv >> 16) * size_t(srcPitch) + size_t(fu >> 16) * 4, 4);
            } else {
                for (int j = 0; j < n; ++j, t += 4, fu += fduX, fv += fdvX) {
                    const int tx = int(std::clamp<int64_t>(fu >> 16, 0, W - 1));
                    const int ty = int(std::clamp<int64_t>(fv >> 16, 0, H - 1));
                    std::memcpy(t, src + size_t(ty) * size_t(srcPitch) + size_t(tx) * 4, 4);
                }
            }
            TintRow(texels, d, n, tint, blend);
            d += 4 * n;
            k += n;
        }
    }
}

// Where SDL's software renderer copies an axis-aligned quad: it turns the two triangles back
// into a source rectangle (texture coordinates times the size, truncated) and a destination
// one (corners truncated), and copies 1:1 when their sizes agree.
bool CopyRects(const Vertex* q, int texW, int texH, SDL_Rect& src, SDL_Rect& dst)
{
    const bool aligned = q[0].position.y == q[1].position.y && q[1].position.x == q[2].position.x &&
                         q[2].position.y == q[4].position.y && q[4].position.x == q[0].position.x &&
                         q[0].uv.y == q[1].uv.y && q[1].uv.x == q[2].uv.x && q[2].uv.y == q[4].uv.y &&
                         q[4].uv.x == q[0].uv.x && q[0].position.x < q[1].position.x &&
                         q[0].position.y < q[4].position.y && q[0].uv.x < q[1].uv.x && q[0].uv.y < q[4].uv.y;
    if (!aligned) return false;
    for (int k = 1; k < 6; ++k)
        if (!(q[k].color == q[0].color)) return false;
    // Untinted copies go SDL's own fast way, whose blend rounds a little differently.
    if (q[0].color == Color::White()) return false;
    if (std::memcmp(&q[3], &q[2], sizeof(Vertex)) != 0 || std::memcmp(&q[5], &q[0], sizeof(Vertex)) != 0) return false;
    const float fw = float(texW), fh = float(texH);
    src.x = int(q[0].uv.x * fw);
    src.y = int(q[0].uv.y * fh);
    src.w = int(q[2].uv.x * fw - float(src.x));
    src.h = int(q[2].uv.y * fh - float(src.y));
    dst.x = int(q[0].position.x);
    dst.y = int(q[0].position.y);
    dst.w = int(q[2].position.x - q[0].position.x);
    dst.h = int(q[2].position.y - q[0].position.y);
    return src.w == dst.w && src.h == dst.h && src.w > 0 && src.h > 0 && src.x >= 0 && src.y >= 0 &&
           src.x + src.w <= texW && src.y + src.h <= texH;
}
} // namespace

bool DrawTintedQuads(SDL_Surface* target, const SDL_Rect& clip, const PixelsView& picture, const Vertex* v,
                     size_t count, bool blend)
{
    if (!target || !picture.pixels || count == 0 || count % 6 != 0) return false;
    if (target->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    SDL_Rect src, dst;
    for (size_t i = 0; i < count; i += 6)
        if (!CopyRects(v + i, picture.w, picture.h, src, dst)) return false;
    SDL_Rect area{0, 0, target->w, target->h}, cut;
    if (!SDL_IntersectRect(&clip, &area, &cut)) return true;
    auto* out = static_cast<uint8_t*>(target->pixels);
    const auto* in = static_cast<const uint8_t*>(picture.pixels);
    for (size_t i = 0; i < count; i += 6) {
        CopyRects(v + i, picture.w, picture.h, src, dst);
        SDL_Rect to;
        if (!SDL_IntersectRect(&dst, &cut, &to)) continue;
        const Color t = v[i].color;
        for (int y = to.y; y < to.y + to.h; ++y) {
            const uint8_t* s = in + size_t(src.y + y - dst.y) * size_t(picture.pitch) + size_t(src.x + to.x - dst.x) * 4;
            uint8_t* d = out + size_t(y) * size_t(target->pitch) + size_t(to.x) * 4;
            TintRow(s, d, to.w, t, blend);
        }
    }
    return true;
}

namespace {
bool DrawTriangles(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* picture, const Vertex* v,
                   size_t count, bool blend, bool byTexel)
{
    if (!target || !picture || count % 3 != 0) return false;
    if (target->format->format != SDL_PIXELFORMAT_RGBA32 || picture->format->format != SDL_PIXELFORMAT_RGBA32)
        return false;
    for (size_t i = 0; i < count; i += 3)
        if (!(v[i].color == v[i + 1].color) || !(v[i].color == v[i + 2].color)) return false;
    SDL_Rect area{0, 0, target->w, target->h};
    SDL_Rect cut;
    if (!SDL_IntersectRect(&clip, &area, &cut)) return true;
    const double W = picture->w, H = picture->h;
    for (size_t i = 0; i < count; i += 3) {
        Corner c[3];
        for (int k = 0; k < 3; ++k) {
            const Vertex& p = v[i + size_t(k)];
            c[k] = {std::llround(double(p.position.x) * kSub), std::llround(double(p.position.y) * kSub),
                    std::trunc(double(p.uv.x) * (W - 1)), std::trunc(double(p.uv.y) * (H - 1))};
        }
        DrawOne(target, cut, picture, c[0], c[1], c[2], v[i].color, blend, byTexel);
    }
    return true;
}
} // namespace

bool DrawTexturedTriangles(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* picture, const Vertex* v,
                           size_t count, bool blend)
{
    return DrawTriangles(target, clip, picture, v, count, blend, false);
}

bool DrawTexturedTrianglesByTexel(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* picture,
                                  const Vertex* v, size_t count, bool blend)
{
    return DrawTriangles(target, clip, picture, v, count, blend, true);
}

} // namespace engine
