#include "engine/render/dirty_region.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/letterbox.h"
#include "engine/render/texture.h"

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

// How far ahead the diff of one item looks for a triangle that was only moved along by an
// insertion or a removal (a typed glyph adds one quad to a label's shadow run and one to its
// glyph run: two insertions, the rest shifted).
constexpr size_t kLookAhead = 64;
// Triangles changed in a row, none of them found again near by, after which an item is taken as
// changed all over.
constexpr size_t kGiveUpAfter = 24;

// Two versions of one item (same texture, same clip): only the triangles that differ are dirty.
// Triangles found in both, in the same order, draw the same pixels in both frames, and every
// other item is redrawn in order over the dirty area anyway. The diff walks both lists, taking
// a run of triangles that is only in one of them as inserted or removed when the other goes on
// a little further ahead; so typing a character redraws that glyph's box, not its whole label.
void AddChangedTriangles(const DrawList& before, const DrawItem& a, const DrawList& after, const DrawItem& b,
                         std::vector<Rect>& rects)
{
    const Vertex* va = before.vertices.data() + a.first;
    const Vertex* vb = after.vertices.data() + b.first;
    const size_t ta = a.count / 3, tb = b.count / 3;
    const size_t first = rects.size();
    // Runs of dirty triangles on either side, flushed as one box each when a match ends them.
    Rect runA{}, runB{};
    auto grow = [](Rect& run, const Vertex* v, size_t from, size_t to) {
        if (to > from) run = run.Empty() ? DrawList::Bounds(v + 3 * from, 3 * (to - from))
                                         : run.Union(DrawList::Bounds(v + 3 * from, 3 * (to - from)));
    };
    auto flush = [&](Rect& run, const Rect& clip) {
        if (Rect r = AreaOf(run, clip); !r.Empty()) rects.push_back(r);
        run = {};
    };
    size_t i = 0, j = 0, unmatched = 0;
    while (i < ta && j < tb) {
        if (SameTriangle(va + 3 * i, vb + 3 * j)) {
            flush(runA, a.clip);
            flush(runB, b.clip);
            ++i;
            ++j;
            unmatched = 0;
            continue;
        }
        // A long run with nothing found again (a burst of sparks, all moved): the item changed
        // as a whole, and looking ahead for every one of its triangles costs more than it saves.
        if (++unmatched > kGiveUpAfter) {
            rects.resize(first);
            if (Rect r = AreaOf(a.bounds, a.clip); !r.Empty()) rects.push_back(r);
            if (Rect r = AreaOf(b.bounds, b.clip); !r.Empty()) rects.push_back(r);
            return;
        }
        size_t k = j + 1, l = i + 1;
        while (k < tb && k <= j + kLookAhead && !SameTriangle(va + 3 * i, vb + 3 * k)) ++k;
        while (l < ta && l <= i + kLookAhead && !SameTriangle(va + 3 * l, vb + 3 * j)) ++l;
        const bool inserted = k < tb && k <= j + kLookAhead, removed = l < ta && l <= i + kLookAhead;
        if (inserted && (!removed || k - j <= l - i)) {
            grow(runB, vb, j, k);
            j = k;
        } else if (removed) {
            grow(runA, va, i, l);
            i = l;
        } else {
            grow(runA, va, i, i + 1);
            grow(runB, vb, j, j + 1);
            ++i;
            ++j;
            continue;
        }
        unmatched = 0;
    }
    grow(runA, va, i, ta);
    grow(runB, vb, j, tb);
    flush(runA, a.clip);
    flush(runB, b.clip);
    // Scattered changes all over a label: one box is cheaper to clear than many.
    if (rects.size() - first > kMaxPieces) {
        Rect u = UnionOf(std::vector<Rect>(rects.begin() + long(first), rects.end()));
        rects.resize(first);
        rects.push_back(u);
    }
}
} // namespace

// True when the item is one opaque axis-aligned quad on whole pixels that spans the (pixel
// aligned) area: drawn without blending, it overwrites every pixel there, so nothing drawn
// before it in the area can show.
bool CoversArea(const DrawItem& item, const Vertex* q, const Rect& area)
{
    if (item.count != 6 || (item.texture && !item.texture->Opaque())) return false;
    if (!item.clip.Empty() && !(item.clip.x <= area.x && item.clip.y <= area.y &&
                                item.clip.Right() >= area.Right() && item.clip.Bottom() >= area.Bottom()))
        return false;
    for (int k = 0; k < 6; ++k)
        if (q[k].color.a != 255 || (!item.texture && !(q[k].color == q[0].color))) return false;
    auto same = [](const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof(Vertex)) == 0; };
    const Vec2 tl = q[0].position, br = q[2].position;
    bool aligned = q[0].position.y == q[1].position.y && q[1].position.x == br.x && br.y == q[4].position.y &&
                   q[4].position.x == tl.x && same(q[3], q[2]) && same(q[5], q[0]);
    bool whole = tl.x == std::floor(tl.x) && tl.y == std::floor(tl.y) && br.x == std::floor(br.x) &&
                 br.y == std::floor(br.y);
    return aligned && whole && tl.x <= area.x && tl.y <= area.y && br.x >= area.Right() && br.y >= area.Bottom();
}

Rect ItemArea(const DrawItem& item) { return AreaOf(item.bounds, item.clip); }

std::vector<Rect> DirtyRects(const DrawList& before, const DrawList& after)
{
    const auto& a = before.items;
    const auto& b = after.items;
    const size_t n = a.size(), m = b.size();
    size_t head = 0;
    while (head < n && head < m && Same(a[head], b[head])) ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && Same(a[n - 1 - tail], b[m - 1 - tail])) ++tail;

    // Between the common ends, the same walk as inside an item: items found a little further on
    // in the other list were only moved along by an insertion or a removal (a label that grew a
    // second glyph run, a character part shown), pairs of one texture and clip changed in place
    // (a label typing, a colour fading) dirty their changed triangles, anything else its area.
    std::vector<Rect> rects;
    auto area = [&rects](const DrawItem& item) {
        if (Rect r = ItemArea(item); !r.Empty()) rects.push_back(r);
    };
    size_t i = head, j = head;
    const size_t ea = n - tail, eb = m - tail;
    while (i < ea && j < eb) {
        if (Same(a[i], b[j])) {
            ++i;
            ++j;
            continue;
        }
        size_t k = j + 1, l = i + 1;
        while (k < eb && k <= j + kLookAhead && !Same(a[i], b[k])) ++k;
        while (l < ea && l <= i + kLookAhead && !Same(a[l], b[j])) ++l;
        const bool inserted = k < eb && k <= j + kLookAhead, removed = l < ea && l <= i + kLookAhead;
        if (inserted && (!removed || k - j <= l - i)) {
            for (; j < k; ++j) area(b[j]);
        } else if (removed) {
            for (; i < l; ++i) area(a[i]);
        } else {
            if (a[i].texture == b[j].texture && a[i].textureKey == b[j].textureKey && a[i].clip == b[j].clip) {
                AddChangedTriangles(before, a[i], after, b[j], rects);
            } else {
                area(a[i]);
                area(b[j]);
            }
            ++i;
            ++j;
        }
    }
    for (; i < ea; ++i) area(a[i]);
    for (; j < eb; ++j) area(b[j]);
    MergeRects(rects);
    // A change under an opaque cover that is the same in both frames, with nothing changed
    // above it (a character breathing behind a full-screen curtain), shows nothing.
    rects.erase(std::remove_if(rects.begin(), rects.end(),
                               [&](const Rect& r) {
                                   for (size_t k = m - tail; k < m; ++k)
                                       if (CoversArea(b[k], after.vertices.data() + b[k].first, r)) return true;
                                   return false;
                               }),
                rects.end());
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
