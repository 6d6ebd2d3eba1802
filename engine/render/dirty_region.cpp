#include "engine/render/dirty_region.h"

#include <cmath>

#include "engine/render/letterbox.h"

namespace engine {

namespace {
// Past this many pieces the per-piece clear and item walk costs more than it saves.
constexpr size_t kMaxPieces = 12;

bool Same(const DrawItem& a, const DrawItem& b)
{
    return a.signature == b.signature && a.bounds == b.bounds && a.clip == b.clip && a.count == b.count;
}
} // namespace

Rect ItemArea(const DrawItem& item)
{
    Rect r = item.clip.Empty() ? item.bounds : item.bounds.Intersection(item.clip);
    if (r.Empty()) return {};
    float l = std::floor(r.x), t = std::floor(r.y);
    float rr = std::ceil(r.Right()), b = std::ceil(r.Bottom());
    return Rect{l, t, rr - l, b - t}.Intersection({0, 0, float(kCanvasWidth), float(kCanvasHeight)});
}

std::vector<Rect> DirtyRects(const DrawList& before, const DrawList& after)
{
    const auto& a = before.items;
    const auto& b = after.items;
    size_t n = a.size(), m = b.size();
    size_t head = 0;
    while (head < n && head < m && Same(a[head], b[head])) ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && Same(a[n - 1 - tail], b[m - 1 - tail])) ++tail;

    std::vector<Rect> rects;
    for (size_t i = head; i < n - tail; ++i)
        if (Rect r = ItemArea(a[i]); !r.Empty()) rects.push_back(r);
    for (size_t i = head; i < m - tail; ++i)
        if (Rect r = ItemArea(b[i]); !r.Empty()) rects.push_back(r);
    MergeRects(rects);
    return rects;
}

void MergeRects(std::vector<Rect>& rects)
{
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (rects[i].Intersects(rects[j])) {
                    rects[i] = rects[i].Union(rects[j]);
                    rects.erase(rects.begin() + long(j));
                    merged = true;
                    break;
                }
    }
    if (rects.size() > kMaxPieces) rects = {UnionOf(rects)};
}

Rect UnionOf(const std::vector<Rect>& rects)
{
    Rect u{};
    for (const Rect& r : rects) u = u.Union(r);
    return u;
}

} // namespace engine
