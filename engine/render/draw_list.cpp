#include "engine/render/draw_list.h"

#include <algorithm>
#include <cstring>

#include "engine/render/texture.h"

namespace engine {

namespace {
// FNV-1a over raw bytes: cheap and good enough to tell "changed" from "same".
uint64_t Hash(uint64_t h, const void* data, size_t n)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}
} // namespace

void DrawList::Clear()
{
    vertices.clear();
    items.clear();
    currentClip = {};
}

void DrawList::AddTriangles(Texture* texture, const Vertex* v, size_t count)
{
    count -= count % 3;
    if (count == 0) return;
    DrawItem item;
    item.texture = texture;
    item.first = vertices.size();
    item.count = count;
    item.clip = currentClip;
    float l = v[0].position.x, t = v[0].position.y, r = l, b = t;
    for (size_t i = 0; i < count; ++i) {
        l = std::min(l, v[i].position.x);
        r = std::max(r, v[i].position.x);
        t = std::min(t, v[i].position.y);
        b = std::max(b, v[i].position.y);
    }
    item.bounds = {l, t, r - l, b - t};
    uint64_t h = 1469598103934665603ull;
    if (texture) {
        uint64_t tid = texture->Id(), tv = texture->Version();
        h = Hash(h, &tid, sizeof tid);
        h = Hash(h, &tv, sizeof tv);
    }
    h = Hash(h, &item.clip, sizeof item.clip);
    h = Hash(h, v, count * sizeof(Vertex));
    item.signature = h;
    vertices.insert(vertices.end(), v, v + count);
    items.push_back(item);
}

void DrawList::QuadVertices(Rect d, Rect uv, Color c, Vertex out[6])
{
    Vertex tl{{d.x, d.y}, c, {uv.x, uv.y}};
    Vertex tr{{d.Right(), d.y}, c, {uv.Right(), uv.y}};
    Vertex br{{d.Right(), d.Bottom()}, c, {uv.Right(), uv.Bottom()}};
    Vertex bl{{d.x, d.Bottom()}, c, {uv.x, uv.Bottom()}};
    out[0] = tl;
    out[1] = tr;
    out[2] = br;
    out[3] = br;
    out[4] = bl;
    out[5] = tl;
}

void DrawList::AddQuad(Texture* texture, Rect dst, Rect uv, Color color)
{
    Vertex v[6];
    QuadVertices(dst, uv, color, v);
    AddTriangles(texture, v, 6);
}

} // namespace engine
