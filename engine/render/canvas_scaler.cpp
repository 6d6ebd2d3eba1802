#include "engine/render/canvas_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/letterbox.h"

namespace engine {

namespace {
// Both 8-bit lanes of a pair (0x00FF00FF) mixed at weight w of 256 in one multiply each.
inline Uint32 Lerp(Uint32 a, Uint32 b, int w)
{
    if (w == 0) return a;
    const Uint32 iw = Uint32(256 - w), uw = Uint32(w);
    Uint32 rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * uw) >> 8) & 0x00FF00FFu;
    Uint32 ga = ((((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * uw)) & 0xFF00FF00u;
    return rb | ga;
}
// The two never overlap (canvas and window are separate surfaces): restrict lets the loop go
// in vectors without a run-time overlap check.
void SwapRedBlue(const Uint32* __restrict from, Uint32* __restrict to, int n, Uint32 alpha)
{
    auto one = [alpha](Uint32 p) { return (p & 0x0000FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu) | alpha; };
    int i = 0;
#if defined(__SSE2__)
    // The window's pixels are read next by the display server, not by us: they are written past
    // the cache in whole lines, none of which has to be read in first.
    for (; i < n && (reinterpret_cast<uintptr_t>(to + i) & 15) != 0; ++i) to[i] = one(from[i]);
    const __m128i green = _mm_set1_epi32(0x0000FF00), low = _mm_set1_epi32(0xFF), a = _mm_set1_epi32(int(alpha));
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i rb = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(p, low), 16), _mm_and_si128(_mm_srli_epi32(p, 16), low));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(_mm_or_si128(_mm_and_si128(p, green), rb), a));
    }
#endif
    for (; i < n; ++i) to[i] = one(from[i]);
}
} // namespace

bool CanvasScaler::Supports(const SDL_PixelFormat* f)
{
    // A loss of 0 means a full 8 bits per colour channel, which Copy relies on when it moves whole
    // bytes by shifts alone.
    return f && f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
}

std::vector<CanvasScaler::Tap> CanvasScaler::Taps(int windowLength, int canvasLength)
{
    std::vector<Tap> taps(size_t(std::max(windowLength, 0)));
    const double ratio = double(canvasLength) / double(windowLength);
    for (int i = 0; i < windowLength; ++i) {
        // The window pixel's centre in canvas pixels, sampled between the two nearest centres.
        double u = (i + 0.5) * ratio - 0.5;
        int first = int(std::floor(u));
        int weight = int(std::lround((u - first) * 256.0));
        // Rounding can reach 256, which means the next pixel exactly; carrying it over keeps
        // weights in 0..255.
        if (weight == 256) ++first, weight = 0;
        // Enlarging puts the outer centres beyond the canvas: at 3840 from 1920, pixel 0 has u =
        // -0.25, so it takes canvas pixel 0 unmixed.
        if (first < 0) first = 0, weight = 0;
        if (first >= canvasLength - 1) first = canvasLength - 1, weight = 0;
        // With weight 0 the second tap repeats the first, so no read passes the last pixel and
        // Span ignores a neighbour that adds nothing.
        taps[size_t(i)] = {first, weight > 0 ? first + 1 : first, weight};
    }
    return taps;
}

void CanvasScaler::SetViewport(const SDL_Rect& vp)
{
    if (vp.x == viewport.x && vp.y == viewport.y && vp.w == viewport.w && vp.h == viewport.h) return;
    viewport = vp;
    columns = Taps(vp.w, kCanvasWidth);
    rows = Taps(vp.h, kCanvasHeight);
}

void CanvasScaler::Span(const std::vector<Tap>& taps, int from, int to, int& begin, int& end)
{
    // Both taps grow with the index, so the pixels reading [from, to) are one run.
    begin = int(std::partition_point(taps.begin(), taps.end(), [&](const Tap& t) { return t.second < from; }) -
                taps.begin());
    // At half size, window pixel i reads 2i and 2i + 1, so canvas range [10, 11) gives begin 5 and
    // end 6.
    end = int(std::partition_point(taps.begin(), taps.end(), [&](const Tap& t) { return t.first < to; }) -
              taps.begin());
}

SDL_Rect CanvasScaler::WindowArea(const Rect& area) const
{
    // Whole canvas pixels the area touches (outwards), inside the canvas.
    int l = std::max(0, int(std::floor(area.x))), t = std::max(0, int(std::floor(area.y)));
    int r = std::min(kCanvasWidth, int(std::ceil(area.Right())));
    int b = std::min(kCanvasHeight, int(std::ceil(area.Bottom())));
    if (r <= l || b <= t || columns.empty() || rows.empty()) return {0, 0, 0, 0};
    int x0, x1, y0, y1;
    Span(columns, l, r, x0, x1);
    Span(rows, t, b, y0, y1);
    // Strong shrinking skips some canvas pixels: at a quarter size the first taps are 1 and 2, so
    // a change in column 0 alone touches nothing.
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {viewport.x + x0, viewport.y + y0, x1 - x0, y1 - y0};
}

void CanvasScaler::Copy(const SDL_Surface* canvas, SDL_Surface* window, const SDL_Rect& area) const
{
    SDL_Rect out;
    SDL_Rect bounds{0, 0, window->w, window->h};
    if (!SDL_IntersectRect(&area, &viewport, &out) || !SDL_IntersectRect(&out, &bounds, &out)) return;
    const SDL_PixelFormat* f = window->format;
    // The canvas is RGBA32: read its channels by its own masks, write them by the window's.
    const SDL_PixelFormat* c = canvas->format;
    const bool same = f->format == c->format;
    const Uint32 alpha = f->Amask;
    // Shifts in locals: read through the format pointers, each store to the window could alias
    // them, so they were read again for every pixel and the re-packing loop was not vectorised.
    const int cr = c->Rshift, cg = c->Gshift, cb = c->Bshift, fr = f->Rshift, fg = f->Gshift, fb = f->Bshift;
    const bool swapRB = cr == 0 && cg == 8 && cb == 16 && fr == 16 && fg == 8 && fb == 0;
    const auto* src = static_cast<const Uint8*>(canvas->pixels);
    if (viewport.w == kCanvasWidth && viewport.h == kCanvasHeight) {
        // A full-screen window at the canvas size (the usual desktop): no filtering, rows
        // copied as they are, or only re-packed when the window's pixel format differs.
        for (int y = out.y; y < out.y + out.h; ++y) {
            const auto* from = reinterpret_cast<const Uint32*>(src + size_t(y - viewport.y) * size_t(canvas->pitch)) +
                               (out.x - viewport.x);
            auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(window->pixels) + size_t(y) * size_t(window->pitch)) +
                       out.x;
            if (same) {
                std::memcpy(to, from, size_t(out.w) * 4);
                continue;
            }
            if (swapRB) {
                // The usual X11 and Windows pair (RGBA32 into XRGB): constant shifts, so the
                // loop is vectorised (several times the general re-pack below).
                SwapRedBlue(from, to, out.w, alpha);
                continue;
            }
            for (int i = 0; i < out.w; ++i) {
                Uint32 p = from[i];
                Uint32 r = (p >> cr) & 0xFF, g = (p >> cg) & 0xFF, b = (p >> cb) & 0xFF;
                to[i] = (r << fr) | (g << fg) | (b << fb) | alpha;
            }
        }
#if defined(__SSE2__)
        _mm_sfence();   // the streamed rows are all in memory before the server is told of them
#endif
        return;
    }
    for (int y = out.y; y < out.y + out.h; ++y) {
        const Tap& row = rows[size_t(y - viewport.y)];
        const auto* upper = reinterpret_cast<const Uint32*>(src + size_t(row.first) * size_t(canvas->pitch));
        const auto* lower = reinterpret_cast<const Uint32*>(src + size_t(row.second) * size_t(canvas->pitch));
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(window->pixels) + size_t(y) * size_t(window->pitch));
        for (int x = out.x; x < out.x + out.w; ++x) {
            const Tap& col = columns[size_t(x - viewport.x)];
            Uint32 top = Lerp(upper[col.first], upper[col.second], col.weight);
            Uint32 p = row.weight ? Lerp(top, Lerp(lower[col.first], lower[col.second], col.weight), row.weight) : top;
            if (!same) {
                Uint32 r = (p >> cr) & 0xFF, g = (p >> cg) & 0xFF, b = (p >> cb) & 0xFF;
                p = (r << fr) | (g << fg) | (b << fb) | alpha;
            }
            dst[x] = p;
        }
    }
}

} // namespace engine
