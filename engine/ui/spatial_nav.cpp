#include "engine/ui/spatial_nav.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The sideways gap counts this many times the distance along the arrow.
constexpr float kSideWeight = 2.0f;
// A centre must lie at least this far along the arrow (px): a rectangle level with the focus
// is not "below" it.
constexpr float kMinAhead = 1.0f;
constexpr float kOutOfBeam = 1e6f;

Vec2 Centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// Gap between [a0, a1] and [b0, b1]; 0 when they overlap.
float SpanGap(float a0, float a1, float b0, float b1) { return std::max({0.0f, b0 - a1, a0 - b1}); }
} // namespace

std::optional<size_t> NavTarget(const Rect& from, NavDirection dir, const std::vector<Rect>& candidates)
{
    const Vec2 f = Centre(from);
    std::optional<size_t> best;
    float bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Rect& r = candidates[i];
        const Vec2 c = Centre(r);
        float ahead = 0, gap = 0, offset = 0;
        switch (dir) {
        case NavDirection::Down: ahead = c.y - f.y; break;
        case NavDirection::Up: ahead = f.y - c.y; break;
        case NavDirection::Right: ahead = c.x - f.x; break;
        case NavDirection::Left: ahead = f.x - c.x; break;
        }
        if (ahead < kMinAhead) continue;
        if (dir == NavDirection::Down || dir == NavDirection::Up) {
            gap = SpanGap(from.x, from.x + from.w, r.x, r.x + r.w);
            offset = std::fabs(c.x - f.x);
        } else {
            gap = SpanGap(from.y, from.y + from.h, r.y, r.y + r.h);
            offset = std::fabs(c.y - f.y);
        }
        // What lies in the arrow's beam (spans overlapping) comes first, however far; then
        // the rest by distance and gap. The centre offset only breaks ties.
        const float score = (gap > 0 ? kOutOfBeam : 0.0f) + ahead + kSideWeight * gap + 0.01f * offset;
        if (!best || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

Rect NavEntryPoint(NavDirection dir, const Rect& canvas)
{
    const Vec2 c = Centre(canvas);
    switch (dir) {
    case NavDirection::Down: return {c.x, canvas.y - 1, 0, 0};
    case NavDirection::Up: return {c.x, canvas.y + canvas.h + 1, 0, 0};
    case NavDirection::Right: return {canvas.x - 1, c.y, 0, 0};
    case NavDirection::Left: return {canvas.x + canvas.w + 1, c.y, 0, 0};
    }
    return {c.x, c.y, 0, 0};
}

bool ReadingOrderLess(const Rect& a, const Rect& b)
{
    const Vec2 ca = Centre(a), cb = Centre(b);
    const float row = std::min(a.h, b.h) / 2;
    if (std::fabs(ca.y - cb.y) > row) return ca.y < cb.y;
    return ca.x < cb.x;
}

} // namespace engine
