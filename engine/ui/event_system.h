#pragma once
// Turns this frame's pointer snapshot into widget events, once a frame in PreUpdate (after
// Start of new components, before Update). One per scene: scene.System<EventSystem>().
//
// Hit test: the topmost active, enabled Graphic with raycastTarget whose HitTest holds the
// point, skipping subtrees under a CanvasGroup that does not block raycasts. Topmost is last in
// draw order (depth-first, parents before children, children in order). The hit belongs to the
// Selectable on the hit object or its nearest ancestor; a raycast target with no Selectable
// above it still swallows the touch (a full-screen overlay blocks what is under it).
//
// Pointer down presses that Selectable when it is interactable; while held, moves are sent to
// it as drags (sliders); pointer up over the same Selectable clicks it. A press that lands
// anywhere but the focused field takes focus away; a click on a field that wants focus gives it.
// A pressed widget that is hidden or made non-interactable is let go without a click.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace engine {

class Graphic;
class Selectable;

class EventSystem : public SceneSystem {
public:
    explicit EventSystem(Scene& scene);

    void PreUpdate() override;
    void OnObjectDestroyed(SceneObject& object) override;

    // Topmost raycast target under a canvas point, or null.
    Graphic* RaycastTop(Vec2 canvasPoint) const;
    // The Selectable that a press at this point would reach (interactable or not), or null when
    // nothing or a plain raycast target is on top.
    Selectable* SelectableAt(Vec2 canvasPoint) const;

    Selectable* Pressed() const { return pressed; }
    Selectable* Focused() const { return focused; }
    // Gives focus to a selectable (null: nobody); the old one is told first.
    void SetFocus(Selectable* s);

    // Selectables register while enabled (Selectable::OnEnable / OnDisable do it).
    void Register(Selectable* s);
    void Unregister(Selectable* s);

private:
    void PointerDown(Vec2 p);
    void PointerUp(Vec2 p);

    Scene& scene;
    std::vector<Selectable*> selectables;
    Selectable* pressed = nullptr;
    Selectable* focused = nullptr;
    Vec2 lastDrag{};
};

} // namespace engine
