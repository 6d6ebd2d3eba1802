/*
 * Collects what a frame draws as one shared vertex array plus items, each holding a range into
 * that array, its clip, its bounds and a content hash. Additions go through Append, which hashes
 * the clip and then the vertices; SetTexture afterwards folds in the texture key, so a textured
 * item's signature is final only once its texture is known. With deferral on, a picture keeps its
 * source until Resolve asks it for the texture.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cstring>

#include "engine/render/texture.h"

namespace engine {

namespace {
constexpr uint64_t kSeed = 1469598103934665603ull;

uint64_t Mix(uint64_t h, uint64_t w)
{
    h ^= w;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// Eight bytes a step in four independent lanes (the multiplies overlap), then folded: about a
// tenth of the cost of a byte-wise FNV over a label's vertices. It only has to tell "changed"
// from "same"; a false "same" needs a 64-bit collision.
uint64_t Hash(uint64_t h, const void* data, size_t n)
{
    const auto* p = static_cast<const unsigned char*>(data);
    // The lanes start from different values so that lanes fed the same words do not end equal.
    // Equal lanes would cancel in the XOR that opens Mix, and the fold below would lose their
    // content.
    uint64_t lane[4] = {h, h ^ 0x243F6A8885A308D3ull, h ^ 0x13198A2E03707344ull, h ^ 0xA4093822299F31D0ull};
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        uint64_t w[4];
        std::memcpy(w, p + i, sizeof w);
        for (int k = 0; k < 4; ++k) lane[k] = Mix(lane[k], w[k]);
    }
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        lane[0] = Mix(lane[0], w);
    }
    if (i < n) {
        // Between 1 and 7 bytes are left, so on a little-endian machine the top byte of w is free
        // for their number. For n = 45: one 32-byte block, one 8-byte step, then 5 bytes.
        uint64_t w = 0;
        std::memcpy(&w, p + i, n - i);
        lane[1] = Mix(lane[1], w ^ (uint64_t(n - i) << 56));
    }
    uint64_t out = Mix(lane[0], lane[1]);
    out = Mix(out, lane[2]);
    out = Mix(out, lane[3]);
    return Mix(out, uint64_t(n));
}
} // namespace

void DrawList::Clear()
{
    vertices.clear();
    items.clear();
    currentClip = {};
}

bool DrawList::Append(const Vertex* v, size_t count)
{
    // An incomplete last triangle is dropped: 8 vertices store 6, and 2 store nothing and return
    // false.
    count -= count % 3;
    if (count == 0) return false;
    DrawItem item;
    item.first = vertices.size();
    item.count = count;
    item.clip = currentClip;
    item.bounds = Bounds(v, count);
    // The clip's hash seeds the vertex hash, so the same triangles under another clip get another
    // signature.
    uint64_t h = Hash(kSeed, &item.clip, sizeof item.clip);
    item.signature = Hash(h, v, count * sizeof(Vertex));
    vertices.insert(vertices.end(), v, v + count);
    items.push_back(item);
    return true;
}

void DrawList::SetTexture(DrawItem& item, Texture* texture)
{
    item.texture = texture;
    item.source = nullptr;
    if (!texture) return;
    // An append-only texture's edits never change what is drawn from it already.
    item.textureKey = Mix(texture->Id(), texture->AppendOnly() ? 0 : texture->Version());
    item.signature = Mix(item.signature, item.textureKey);
}

void DrawList::AddTriangles(Texture* texture, const Vertex* v, size_t count)
{
    if (Append(v, count)) SetTexture(items.back(), texture);
}

void DrawList::AddPicture(PictureSource* source, size_t slot, const Vertex* v, size_t count)
{
    if (!Append(v, count)) return;
    DrawItem& item = items.back();
    item.source = source;
    item.slot = slot;
    if (!defer && !Resolve(item)) {
        // Append put these vertices last, so cutting back to item.first removes exactly them. This
        // must come before pop_back, which ends the life of `item`.
        vertices.resize(item.first);
        items.pop_back();
    }
}

void DrawList::AddPictureQuad(PictureSource* source, size_t slot, Rect dst, Rect uv, Color color)
{
    Vertex v[6];
    QuadVertices(dst, uv, color, v);
    AddPicture(source, slot, v, 6);
}

bool DrawList::Resolve(DrawItem& item)
{
    // Items with no source pending pass through untouched, so a texture key is not mixed into a
    // signature twice.
    if (!item.source) return true;
    Texture* texture = item.source->ResolvePicture(item.slot);
    item.source = nullptr;
    if (!texture) return false;
    SetTexture(item, texture);
    return true;
}

Rect DrawList::Bounds(const Vertex* v, size_t count)
{
    if (count == 0) return {};
    float l = v[0].position.x, t = v[0].position.y, r = l, b = t;
    for (size_t i = 1; i < count; ++i) {
        l = std::min(l, v[i].position.x);
        r = std::max(r, v[i].position.x);
        t = std::min(t, v[i].position.y);
        b = std::max(b, v[i].position.y);
    }
    return {l, t, r - l, b - t};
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
