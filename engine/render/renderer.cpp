#include "engine/render/renderer.h"

#include <vector>

#include "engine/core/scene.h"
#include "engine/render/dirty_region.h"
#include "engine/render/graphic.h"
#include "engine/render/letterbox.h"

namespace engine {

namespace {
// Each graphic drawn this frame and the end of its items in the list.
struct Drawn {
    Graphic* graphic;
    size_t end;
};

// The AlphaGroup (CanvasGroup) alpha is carried down the walk (the same product GroupAlpha computes).
void Visit(SceneObject& object, float alpha, DrawList& out, std::vector<Drawn>& drawn)
{
    if (!object.ActiveSelf() || object.Destroyed()) return;
    for (auto& c : object.Components())
        if (auto* g = dynamic_cast<const AlphaGroup*>(c.get()); g && g->Enabled()) alpha *= g->alpha;
    if (alpha <= 0) return;
    DrawContext ctx{alpha};
    for (auto& c : object.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsActive()) {
            g->Draw(out, ctx);
            drawn.push_back({g, out.items.size()});
        }
    for (size_t i = 0; i < object.ChildCount(); ++i) Visit(*object.Child(i), alpha, out, drawn);
}
} // namespace

void BuildDrawList(Scene& scene, DrawList& out)
{
    out.Clear();
    std::vector<Drawn> drawn;
    SceneObject& root = scene.Root();
    for (size_t i = 0; i < root.ChildCount(); ++i) Visit(*root.Child(i), 1.0f, out, drawn);
    // The last item over the whole canvas that hides what is under it.
    const Rect canvas{0, 0, float(kCanvasWidth), float(kCanvasHeight)};
    size_t cover = 0;
    for (size_t i = out.items.size(); i-- > 0;)
        if (CoversArea(out.items[i], out.vertices.data() + out.items[i].first, canvas)) {
            cover = i + 1;
            break;
        }
    for (const Drawn& d : drawn) d.graphic->covered = d.end < cover;
}

} // namespace engine
