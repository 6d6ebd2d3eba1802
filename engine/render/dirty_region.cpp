#include "engine/render/dirty_region.h"

#include <cmath>
#include <cstring>

#include "engine/render/letterbox.h"

namespace engine {

namespace {
// Past this many pieces the per-piece clear and item walk costs more than it saves.
constexpr size_t kMaxPieces = 12;

bool Same(const DrawItem& a, const DrawItem& b)
{
    return a.signature == b.signature && a.bounds == b.bounds && a.clip == b.clip && a.count == b.count;
}

Rect AreaOf(const Rect& bounds, const Rect& clip)
{
    Rect r = clip.Empty() ? bounds : bounds.Intersection(clip);
    if (r.Empty()) return {};
    float l = std::floor(r.x), t = std::floor(r.y);
    float rr = std::ceil(r.Right()), b = std::ceil(r.Bottom());
    return Rect{l, t, rr - l, b - t}.Intersection({0, 0, float(kCanvasWidth), float(kCanvasHeight)});
}

bool SameTriangle(const Vertex* a, const Vertex* b) { return std::memcmp(a, b, 3 * sizeof(Vertex)) == 0; }

// Two versions of one item (same texture, same clip): only the triangles that differ are dirty.
// The common run of triangles at the start and at the end draws the same pixels in both frames,
// and every other item is redrawn in order over the dirty area anyway. Typing a character
// appends one quad to a label, so only that glyph's box is redrawn, not the whole label.
void AddChangedTriangles(const DrawList& before, const DrawItem& a, const DrawList& after, const DrawItem& b,
                         std::vector<Rect>& rects)
{
    const Vertex* va = before.vertices.data() + a.first;
    const Vertex* vb = after.vertices.data() + b.first;
    size_t ta = a.count / 3, tb = b.count / 3;
    size_t head = 0;
    while (head < ta && head < tb && SameTriangle(va + 3 * head, vb + 3 * head)) ++head;
    size_t tail = 0;
    while (tail < ta - head && tail < tb - head &&
           SameTriangle(va + 3 * (ta - 1 - tail), vb + 3 * (tb - 1 - tail)))
        ++tail;
    if (size_t n = ta - head - tail)
        if (Rect r = AreaOf(DrawList::Bounds(va + 3 * head, 3 * n), a.clip); !r.Empty()) rects.push_back(r);
    if (size_t n = tb - head - tail)
        if (Rect r = AreaOf(DrawList::Bounds(vb + 3 * head, 3 * n), b.clip); !r.Empty()) rects.push_back(r);
}
} // namespace

Rect ItemArea(const DrawItem& item) { return AreaOf(item.bounds, item.clip); }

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
    if (n == m) {
        // The same items changed in place (a label typing, a colour fading): pair them up.
        bool paired = true;
        for (size_t i = head; i < n - tail && paired; ++i)
            paired = a[i].texture == b[i].texture && a[i].textureKey == b[i].textureKey && a[i].clip == b[i].clip;
        if (paired) {
            for (size_t i = head; i < n - tail; ++i) AddChangedTriangles(before, a[i], after, b[i], rects);
            MergeRects(rects);
            return rects;
        }
    }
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
