#include "engine/ui/canvas_group.h"

#include "engine/core/scene_object.h"

namespace engine {

namespace {
// Every CanvasGroup fades (AlphaGroup's role): only those components need the cast, which
// costs more than the rest of the walk (buttons ask up their parents every frame).
const CanvasGroup* AsGroup(const Component* c)
{
    return c->Role() == Component::kFades ? dynamic_cast<const CanvasGroup*>(c) : nullptr;
}
} // namespace

float GroupAlpha(const SceneObject& object)
{
    float a = 1.0f;
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* g = AsGroup(c.get()); g && g->Enabled()) a *= g->alpha;
    return a;
}

bool GroupInteractable(const SceneObject& object)
{
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* g = AsGroup(c.get()); g && g->Enabled() && !g->interactable)
                return false;
    return true;
}

bool GroupBlocksRaycasts(const SceneObject& object)
{
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* g = AsGroup(c.get()); g && g->Enabled() && !g->blocksRaycasts)
                return false;
    return true;
}

} // namespace engine
