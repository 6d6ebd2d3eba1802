#pragma once
// Base of everything that draws (Image, Label, character rigs, particles). The renderer walks
// the scene depth-first — parents before children, children in order, so later is on top —
// and asks every active Graphic to add its triangles. Draw must not change game state.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {

// Fades a whole subtree: alpha multiplies every graphic below it (nested ones multiply). The
// renderer knows only this; the UI's CanvasGroup adds interaction flags on top.
class AlphaGroup : public Component {
public:
    AlphaGroup() { SetRole(kFades); }
    float alpha = 1.0f;
};

struct DrawContext {
    float alpha = 1.0f;   // product of the CanvasGroup alphas above this object
};

class Graphic : public Component {
public:
    Graphic() { SetRole(kDraws); }
    Color color = Color::White();
    // Takes part in the pointer hit test (the topmost raycast target under the pointer wins).
    bool raycastTarget = true;

    virtual void Draw(DrawList& out, const DrawContext& ctx) = 0;
    // Whether a canvas point hits this graphic; the object's rectangle by default.
    virtual bool HitTest(Vec2 canvasPoint) const;

    // True when all it drew in the last drawn frame lay under an opaque picture or fill over the
    // whole canvas (a curtain): an animation may then wait, since none of it shows. Set by
    // BuildDrawList; kept as it was while the graphic is not drawn.
    bool Covered() const { return covered; }

private:
    friend void BuildDrawList(class Scene& scene, DrawList& out);
    bool covered = false;
};

} // namespace engine
