/*
 * Turns a string into textured glyph quads through four cached stages: parsed codepoints with
 * colour spans, layout in local coordinates, mesh in world coordinates, and faded vertices grouped
 * by texture page. The first three bump a version counter when redone, and the next stage's key
 * holds that counter, so a change travels down the chain by itself. Draw runs the whole chain,
 * while LineCount and PreferredSize stop at the layout.
 */
#include "engine/ui/label.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/font.h"
#include "engine/text/utf8.h"

namespace engine {

namespace {

// Compares twice the area of both triangles with a tiny limit; fabs makes the winding irrelevant.
bool Degenerate(const Vertex* q)
{
    auto area2 = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    return std::fabs(area2(q[0].position, q[1].position, q[2].position)) < 1e-6f &&
           std::fabs(area2(q[3].position, q[4].position, q[5].position)) < 1e-6f;
}

// The cap at 255 comes before the cast, which would otherwise wrap round to a dark or transparent
// value.
uint8_t Scale(uint8_t a, float factor) { return uint8_t(std::lround(std::fmin(255.0f, a * factor))); }

} // namespace

void Label::SetText(std::string t)
{
    // Equal text keeps every cached stage, so setting the same string each frame costs only the
    // comparison.
    if (t == text) return;
    text = std::move(t);
    parsed = false;
}

void Label::EnsureParsed() const
{
    if (parsed && parsedRich == richText) return;
    if (richText) {
        RichTextResult r = RichText::Parse(text);
        codepoints = DecodeUtf8(r.text);
        spans = std::move(r.spans);
    } else {
        codepoints = DecodeUtf8(text);
        spans.clear();
    }
    parsed = true;
    parsedRich = richText;
    // LayoutKey holds this number instead of the text, so without the bump new text would keep the
    // old layout.
    ++parseVersion;
}

std::string Label::DisplayedText() const
{
    EnsureParsed();
    return EncodeUtf8(codepoints);
}

const std::u32string& Label::DisplayedCodepoints() const
{
    EnsureParsed();
    return codepoints;
}

FontFace* Label::CurrentFace() const
{
    // A missing face is asked for again each time, as the fonts may come up later.
    if (cachedFace && faceSize == fontSize && faceBold == bold && faceGeneration == Fonts::Generation())
        return cachedFace;
    cachedFace = Fonts::Face(fontSize, bold);
    faceSize = fontSize;
    faceBold = bold;
    faceGeneration = Fonts::Generation();
    return cachedFace;
}

void Label::EnsureModifierList()
{
    const SceneObject& o = Object();
    // The dynamic_cast walk runs only after the component list changed. Slots keep component
    // order, which is the order the modifiers are applied in.
    if (modifierSlotsVersion == o.ComponentsVersion()) return;
    modifierSlotsVersion = o.ComponentsVersion();
    modifierSlots.clear();
    for (const auto& comp : o.Components())
        if (auto* m = dynamic_cast<MeshModifier*>(comp.get())) modifierSlots.push_back({comp.get(), m});
}

FontFace* Label::EnsureLayout() const
{
    EnsureParsed();
    LayoutKey key;
    key.face = CurrentFace();
    key.fontGeneration = Fonts::Generation();
    key.parseVersion = parseVersion;
    key.size = Object().Transform().Size();
    key.wrap = wrap;
    key.alignment = alignment;
    key.lineSpacing = lineSpacing;
    if (layoutValid && key == layoutKey) return key.face;
    // The key is stored before the face is checked, so a missing face counts as a valid empty
    // layout until the key changes, for instance when CurrentFace finds one.
    layoutKey = key;
    layoutValid = true;
    ++layoutVersion;
    if (!key.face) {
        layout = {};
        return nullptr;
    }
    LayoutOptions o;
    // The rectangle starts at 0,0 and the key holds no position, so moving the label rebuilds the
    // mesh but not the layout.
    o.rect = {0, 0, key.size.x, key.size.y};
    o.wrap = wrap;
    o.anchor = alignment;
    o.linePitch = lineSpacing;
    layout = LayoutText(codepoints, *key.face, o);
    return key.face;
}

size_t Label::LineCount()
{
    return EnsureLayout() ? layout.lines.size() : 0;
}

Vec2 Label::PreferredSize() const
{
    FontFace* face = EnsureLayout();
    if (!face) return {};
    float pitch = lineSpacing > 0 ? lineSpacing : face->LineHeight();
    float widest = 0;
    // Width comes from this separate line breaking, not from the layout; with wrap on, only the
    // height follows the laid-out text.
    std::vector<TextLine> lines = BreakLines(codepoints, *face, 0, false);
    for (const TextLine& l : lines) widest = std::max(widest, l.width);
    float height = wrap ? layout.size.y : pitch * float(lines.size());
    return {widest, height};
}

void Label::BuildMesh(FontFace& face, Rect world)
{
    const size_t n = codepoints.size();
    // One quad per codepoint, even for those without a glyph page, so index k means the same in
    // codepoints, pens, quads and quadPages.
    quads.resize(n * 6);
    quadPages.assign(n, nullptr);

    Vec2 size = layoutKey.size;
    // A local width of 200 shown 300 wide gives 1.5; a zero size falls back to 1 to avoid dividing
    // by zero.
    Vec2 scale{size.x > 0 ? world.w / size.x : 1.0f, size.y > 0 ? world.h / size.y : 1.0f};
    Vec2 origin{world.x, world.y};
    // Unscaled text keeps whole-pixel pens so glyphs stay crisp.
    if (scale == Vec2{1, 1}) origin = {std::round(origin.x), std::round(origin.y)};

    // This index only moves forward, so spans must be in ascending order without overlap. The end
    // is exclusive: a span from 2 to 5 colours codepoints 2, 3 and 4.
    size_t span = 0;
    for (size_t k = 0; k < n; ++k) {
        const Glyph& g = face.GetGlyph(codepoints[k]);
        Color c = color;
        while (span < spans.size() && spans[span].end <= k) ++span;
        if (span < spans.size() && spans[span].begin <= k) {
            Color t = spans[span].color;
            // A span replaces the colour but still fades with the label: alphas 128 and 128 give
            // (16384 + 127) / 255 = 64.
            c = {t.r, t.g, t.b, uint8_t((t.a * color.a + 127) / 255)};
        }
        Vec2 pen = layout.pens[k];
        Rect local = g.page ? Rect{pen.x + g.box.x, pen.y + g.box.y, g.box.w, g.box.h} : Rect{pen.x, pen.y, 0, 0};
        Rect dst{origin.x + local.x * scale.x, origin.y + local.y * scale.y, local.w * scale.x, local.h * scale.y};
        DrawList::QuadVertices(dst, g.page ? g.uv : Rect{}, c, &quads[6 * k]);
        quadPages[k] = g.page;
    }

    for (const ModifierSlot& slot : modifierSlots)
        if (slot.component->Enabled()) slot.modifier->ModifyMesh(quads);
    // A modifier may resize the list; an incomplete last quad is dropped, so 20 vertices become
    // 18.
    quads.resize(quads.size() - quads.size() % 6);
}

void Label::EnsureMesh()
{
    FontFace* face = EnsureLayout();
    EnsureModifierList();
    const Rect world = Object().Transform().WorldRect();
    // The enabled modifiers, compared in place: no list is built when nothing changed.
    bool sameModifiers = true;
    size_t enabled = 0;
    for (const ModifierSlot& slot : modifierSlots) {
        if (!slot.component->Enabled()) continue;
        // Compared by position, so a changed order counts as a change too.
        if (enabled >= meshKey.modifiers.size() || meshKey.modifiers[enabled] != slot.component) sameModifiers = false;
        ++enabled;
    }
    sameModifiers = sameModifiers && enabled == meshKey.modifiers.size();
    if (meshValid && !meshDirty && sameModifiers && meshKey.layoutVersion == layoutVersion &&
        meshKey.world == world && meshKey.color == color)
        return;
    MeshKey key;
    key.layoutVersion = layoutVersion;
    key.world = world;
    key.color = color;
    for (const ModifierSlot& slot : modifierSlots)
        if (slot.component->Enabled()) key.modifiers.push_back(slot.component);
    meshKey = std::move(key);
    meshValid = true;
    meshDirty = false;
    // Bumped even without a face, so that EnsureBatches drops the vertices of the earlier mesh.
    ++meshVersion;
    if (face) {
        BuildMesh(*face, meshKey.world);
    } else {
        quads.clear();
        quadPages.clear();
    }
}

const std::vector<Vertex>& Label::GlyphQuads()
{
    EnsureMesh();
    return quads;
}

void Label::AddRun(Texture* page, const Vertex* quad)
{
    if (batches.empty() || batches.back().texture != page)
        batches.push_back({page, drawVertices.size(), 0});
    // Batches store an index, not a pointer, because this insert can reallocate. Only neighbours
    // share a batch: pages A, A, B, A give three, of 12, 6 and 6 vertices.
    drawVertices.insert(drawVertices.end(), quad, quad + 6);
    batches.back().count += 6;
}

void Label::EnsureBatches(float alpha)
{
    // Alpha and shadow belong to this key alone, so a fade redoes these vertices without
    // rebuilding the mesh.
    DrawKey key{meshVersion, alpha, shadowColor, shadowOffset};
    if (batchesValid && key == drawKey) return;
    drawKey = key;
    batchesValid = true;
    drawVertices.clear();
    batches.clear();

    const size_t count = quads.size() / 6;
    // Quads a modifier added past the original glyphs have no page entry and get null.
    auto pageOf = [&](size_t q) { return q < quadPages.size() ? quadPages[q] : nullptr; };
    Vertex quad[6];
    // All shadows go in before any glyph, so no shadow covers a neighbouring letter.
    if (shadowColor.a > 0) {
        for (size_t q = 0; q < count; ++q) {
            const Vertex* src = &quads[6 * q];
            if (Degenerate(src)) continue;
            for (int i = 0; i < 6; ++i) {
                quad[i] = src[i];
                quad[i].position += shadowOffset;
                quad[i].color = shadowColor;
                // The shadow fades with its glyph: shadow alpha 200, glyph alpha 128 and a canvas
                // alpha of 0.5 give 50.
                quad[i].color.a = Scale(shadowColor.a, alpha * src[i].color.a / 255.0f);
            }
            AddRun(pageOf(q), quad);
        }
    }
    for (size_t q = 0; q < count; ++q) {
        const Vertex* src = &quads[6 * q];
        if (Degenerate(src)) continue;
        for (int i = 0; i < 6; ++i) {
            quad[i] = src[i];
            quad[i].color.a = Scale(src[i].color.a, alpha);
        }
        AddRun(pageOf(q), quad);
    }
}

void Label::Draw(DrawList& out, const DrawContext& ctx)
{
    // The mesh must come first, as EnsureBatches reads its version and quads.
    EnsureMesh();
    EnsureBatches(ctx.alpha);
    for (const Batch& b : batches) out.AddTriangles(b.texture, &drawVertices[b.first], b.count);
}

} // namespace engine
