#pragma once
// Opacity and interaction for a whole subtree: alpha multiplies every graphic below;
// interactable false makes the buttons below non-interactable; blocksRaycasts false lets
// touches pass through. Nested groups multiply (alpha) and combine (flags).
#include "engine/render/graphic.h"

namespace engine {

class CanvasGroup : public AlphaGroup {
public:
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Product of the CanvasGroup alphas of the object and its ancestors.
float GroupAlpha(const SceneObject& object);
// False when any CanvasGroup on the object or above it is not interactable.
bool GroupInteractable(const SceneObject& object);
// False when any CanvasGroup on the object or above it does not block raycasts.
bool GroupBlocksRaycasts(const SceneObject& object);

} // namespace engine
