/*
 * Walks from an object up to its root, combining the enabled CanvasGroups on the way: alphas
 * multiply, while one false flag is enough to answer false.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/scene_object.h"

namespace engine {

float GroupAlpha(const SceneObject& object)
{
    // With no group above, the object stays fully opaque; a group at 0.5 inside another at 0.5
    // gives 0.25.
    float a = 1.0f;
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->Enabled()) a *= g->alpha;
    return a;
}

bool GroupInteractable(const SceneObject& object)
{
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->Enabled() && !g->interactable)
                return false;
    return true;
}

bool GroupBlocksRaycasts(const SceneObject& object)
{
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->Enabled() && !g->blocksRaycasts)
                return false;
    return true;
}

} // namespace engine
