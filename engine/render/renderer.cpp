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
        if (c->Role() == Component::kFades && c->Enabled()) alpha *= static_cast<const AlphaGroup*>(c.get())->alpha;
    if (alpha <= 0) return;
    DrawContext ctx{alpha};
    for (auto& c : object.Components())
        if (c->Role() == Component::kDraws && c->IsActive()) {
            auto* g = static_cast<Graphic*>(c.get());
            g->Draw(out, ctx);
            drawn.push_back({g, out.items.size()});
        }
    for (size_t i = 0; i < object.ChildCount(); ++i) Visit(*object.Child(i), alpha, out, drawn);
}
} // namespace

void BuildDrawList(Scene& scene, DrawList& out)
{
    out.Clear();
    out.DeferPictures(true);
    std::vector<Drawn> drawn;
    SceneObject& root = scene.Root();
    for (size_t i = 0; i < root.ChildCount(); ++i) Visit(*root.Child(i), 1.0f, out, drawn);
    out.DeferPictures(false);
    // Pictures are looked up from the top down, as far as the last item over the whole canvas
    // that hides what is under it: a picture under that is never decoded, and is left out.
    const Rect canvas{0, 0, float(kCanvasWidth), float(kCanvasHeight)};
    size_t cover = 0;
    bool unresolved = false;
    for (size_t i = out.items.size(); i-- > 0;) {
        DrawItem& item = out.items[i];
        if (!out.Resolve(item)) {
            item.count = 0;   // no picture this frame: dropped below
            unresolved = true;
            continue;
        }
        if (CoversArea(item, out.vertices.data() + item.first, canvas)) {
            cover = i + 1;
            break;
        }
    }
    for (const Drawn& d : drawn) d.graphic->covered = d.end < cover;
    if (cover > 0 || unresolved) {
        const size_t below = cover > 0 ? cover - 1 : 0;
        auto keep = [&](const DrawItem& item) { return item.count > 0 && !item.source; };
        size_t kept = 0;
        for (size_t i = 0; i < out.items.size(); ++i)
            if (i >= below ? out.items[i].count > 0 : keep(out.items[i])) out.items[kept++] = out.items[i];
        out.items.resize(kept);
    }
}

} // namespace engine
