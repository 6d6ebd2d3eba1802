#include "engine/render/renderer.h"

#include "engine/core/scene.h"
#include "engine/render/graphic.h"

namespace engine {

namespace {
// The AlphaGroup (CanvasGroup) alpha is carried down the walk (the same product GroupAlpha computes).
void Visit(SceneObject& object, float alpha, DrawList& out)
{
    if (!object.ActiveSelf() || object.Destroyed()) return;
    for (auto& c : object.Components())
        if (auto* g = dynamic_cast<const AlphaGroup*>(c.get()); g && g->Enabled()) alpha *= g->alpha;
    if (alpha <= 0) return;
    DrawContext ctx{alpha};
    for (auto& c : object.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsActive()) g->Draw(out, ctx);
    for (size_t i = 0; i < object.ChildCount(); ++i) Visit(*object.Child(i), alpha, out);
}
} // namespace

void BuildDrawList(Scene& scene, DrawList& out)
{
    out.Clear();
    SceneObject& root = scene.Root();
    for (size_t i = 0; i < root.ChildCount(); ++i) Visit(*root.Child(i), 1.0f, out);
}

} // namespace engine
