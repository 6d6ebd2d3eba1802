#pragma once
// Text on screen: Noto Sans CJK at a pixel size, <color> tags (RichText), wrapping and
// alignment in the object's rectangle (text_layout), drawn as glyph quads from the atlas.
// Public fields may change at any time; Draw notices what changed and rebuilds only the
// parts that depend on it (tags, lines, quads), so a label that did not change costs a copy
// of its vertices per frame. Colour: `color` is the base, a tag replaces the RGB and
// multiplies the alpha, the CanvasGroup alpha above multiplies everything.
//
// Vertex stream: exactly one quad (6 vertices, DrawList::QuadVertices order) per codepoint
// of the displayed text, spaces and line feeds included (zero-size quads at their pen), so
// codepoint k is vertices 6k..6k+5, in canvas coordinates. MeshModifier components on the
// same object edit it before it is drawn.
#include <string>
#include <vector>

#include "engine/render/graphic.h"
#include "engine/text/rich_text.h"
#include "engine/text/text_layout.h"

namespace engine {

class FontFace;
class Texture;

// Components on the same object that also derive from MeshModifier edit the glyph mesh
// (gradient, ruby). Called in component order whenever the label rebuilds its mesh; a
// disabled component is skipped. Quads a modifier appends are drawn untextured (underlines,
// highlights); a modifier whose inputs change calls the label's SetVerticesDirty.
class MeshModifier {
public:
    virtual ~MeshModifier() = default;
    virtual void ModifyMesh(std::vector<Vertex>& glyphQuads) = 0;
};

class Label : public Graphic {
public:
    int fontSize = 44;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;             // wrap to the rect's width
    bool richText = true;         // parse <color> tags
    float lineSpacing = 0;        // line pitch in pixels; 0 = font's natural pitch for the size
    Color shadowColor = Color::Clear();   // alpha 0: no shadow
    Vec2 shadowOffset{2, 3};

    void SetText(std::string text);
    const std::string& Text() const { return text; }   // as set, with tags
    std::string DisplayedText() const;                 // tags removed
    // Unwrapped size; with wrap, the height is the one for the current width.
    Vec2 PreferredSize() const;
    // Rebuild the mesh (a MeshModifier's inputs changed).
    void SetVerticesDirty() { meshDirty = true; }

    void Draw(DrawList& out, const DrawContext& ctx) override;

    // The glyph stream as drawn next (modifiers applied), brought up to date first.
    const std::vector<Vertex>& GlyphQuads();
    const std::u32string& DisplayedCodepoints() const;
    // Lines of the current layout (0 when the font is missing).
    size_t LineCount();

private:
    struct Batch {
        Texture* texture = nullptr;
        size_t first = 0, count = 0;
    };
    struct LayoutKey {
        FontFace* face = nullptr;
        uint64_t fontGeneration = 0, parseVersion = 0;
        Vec2 size;
        bool wrap = true;
        TextAnchor alignment = TextAnchor::UpperLeft;
        float lineSpacing = 0;
        bool operator==(const LayoutKey&) const = default;
    };
    struct MeshKey {
        uint64_t layoutVersion = 0;
        Rect world;
        Color color;
        std::vector<const void*> modifiers;
        bool operator==(const MeshKey&) const = default;
    };
    struct DrawKey {
        uint64_t meshVersion = 0;
        float alpha = 1;
        Color shadowColor;
        Vec2 shadowOffset;
        bool operator==(const DrawKey&) const = default;
    };

    void EnsureParsed() const;
    FontFace* CurrentFace() const;
    void EnsureModifierList();
    FontFace* EnsureLayout() const;
    void EnsureMesh();
    void EnsureBatches(float alpha);
    void BuildMesh(FontFace& face, Rect world);
    void AddRun(Texture* page, const Vertex* quad);

    std::string text;
    // The face for fontSize and bold, looked up again only when they or the fonts change.
    mutable FontFace* cachedFace = nullptr;
    mutable int faceSize = 0;
    mutable bool faceBold = false;
    mutable uint64_t faceGeneration = 0;
    // The object's MeshModifier components, found again only when its components change.
    struct ModifierSlot {
        Component* component;
        MeshModifier* modifier;
    };
    std::vector<ModifierSlot> modifierSlots;
    uint64_t modifierSlotsVersion = ~uint64_t(0);
    // Tags: rebuilt when the text or richText changes.
    mutable bool parsed = false, parsedRich = true;
    mutable uint64_t parseVersion = 0;
    mutable std::u32string codepoints;
    mutable std::vector<ColorSpan> spans;
    // Lines and pens in the rect's own frame (origin 0, 0, unscaled).
    mutable LayoutKey layoutKey;
    mutable bool layoutValid = false;
    mutable uint64_t layoutVersion = 0;
    mutable TextLayoutResult layout;
    // Quads in canvas coordinates, modifiers applied.
    MeshKey meshKey;
    bool meshValid = false, meshDirty = false;
    uint64_t meshVersion = 0;
    std::vector<Vertex> quads;
    std::vector<Texture*> quadPages;   // per glyph quad the label made
    // What Draw hands the draw list: shadow and glyphs, alpha applied, split by texture.
    DrawKey drawKey;
    bool batchesValid = false;
    std::vector<Vertex> drawVertices;
    std::vector<Batch> batches;
};

} // namespace engine
