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
//
// Settling: a control takes a press only once it has been shown (active, its canvas groups at
// least half opaque) for settleSeconds of game time, and not where another control vanished in
// the last settleSeconds. So the second tap of a double tap never lands on what the first one
// opened or uncovered (the next question's answer under the explanation's button, a chapter
// card fading in under the title's prompt). A press on a control, ready or not, is taken:
// Input::FreeTouch() stays false, so the story under it does not move on as well.
//
// Keyboard and pad focus: the arrow keys move a focus between the controls a touch could reach
// now (shown, interactable, their centre on the canvas and not covered: a dialog's backdrop
// leaves only the dialog's controls), to the nearest one on that side (spatial_nav.h). A ring in
// the UI skin's look ("ui/focus_ring.svg") goes round the focused control; it first appears with
// the first arrow key and hides again at the next touch, so a touch player never sees it.
// Enter or Space presses the focused control as a tap would (taking the key: Input::FreeKey
// stays false, so the story does not move on too). When the focused control goes away (a
// window opens over it, it hides), focus goes back to the control it last left that is
// reachable again, else to the first control of what just opened, in reading order; with
// neither it is dropped. A control just shown that a key press opened is focused the same way.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/platform/input.h"
#include "engine/ui/spatial_nav.h"

namespace engine {

class Graphic;
class Selectable;

class EventSystem : public SceneSystem {
public:
    explicit EventSystem(Scene& scene);

    // Seconds a control must have been shown before it takes a press.
    float settleSeconds = 0.25f;

    void PreUpdate() override;
    void Step() override;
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
    // True when a press on s at this point would reach it now: shown long enough, and no
    // control vanished under the point within settleSeconds (interactable or not is apart).
    bool Settled(const Selectable& s, Vec2 canvasPoint) const;

    // Selectables register while enabled (Selectable::OnEnable / OnDisable do it).
    void Register(Selectable* s);
    void Unregister(Selectable* s);

    // The control arrow keys have focused (null: none), and whether its ring is shown.
    Selectable* KeyFocus() const { return keyFocus; }
    bool KeyMode() const { return keyMode; }
    // Reachable by keys now: shown, navigable, centre on the canvas and on top there.
    bool Reachable(const Selectable& s) const;
    // Presses s for a key (a quiz's 1-4, the Enter on the focus) as a tap would, when it is
    // reachable, interactable and shown for settleSeconds; takes the key either way it lands.
    bool PressByKey(Selectable& s, Key key);
    // A game key or pad button went down in this run (the back key aside: every phone has
    // one): hints for key players (the quiz's 1-4) show from then on.
    bool KeysUsed() const { return keysUsed; }
    // The ring's object (null until a key first shows it).
    SceneObject* FocusRingObject() const { return ring; }

private:
    void NavigateKeys();
    void MoveFocus(NavDirection dir);
    // The focus went away, or a key just opened something: find it a new home.
    void Refocus(bool lost);
    void FocusByKey(Selectable* s);
    std::vector<Selectable*> ReachableNow() const;
    void PlaceRing();
    Rect FocusRect(const Selectable& s) const;
    void PointerDown(Vec2 p);
    void PointerUp(Vec2 p);
    // Stamps when each control was first seen shown; notes where a shown one went away.
    void WatchShown();
    void NoteVanished(Selectable& s);
    // A shown control left this point within settleSeconds.
    bool JustVacated(Vec2 p) const;

    Scene& scene;
    std::vector<Selectable*> selectables;
    Selectable* pressed = nullptr;
    Selectable* focused = nullptr;
    Vec2 lastDrag{};
    struct Vanished {
        Rect area;
        double at;
    };
    std::vector<Vanished> vanished;

    // Keyboard focus (apart from the text focus above).
    Selectable* keyFocus = nullptr;
    Selectable* lostFocus = nullptr;   // the focus its control's hiding took away, until Refocus
    bool keyMode = false;
    bool keysUsed = false;
    bool focusLost = false;                  // keyFocus went away since the last frame
    bool shownChanged = false;               // some control was shown or hidden this frame
    bool refocusPending = false, refocusLost = false;   // Refocus at the next PreUpdate
    double lastKeyUse = -1e9;                // game time a key last pressed or opened something
    std::vector<Selectable*> focusHistory;   // where focus was before what covered it opened
    std::vector<Selectable*> reachableThen;  // reachable when focus last landed
    double focusLandedAt = -1e9;             // game time it did
    SceneObject* ring = nullptr;
};

} // namespace engine
