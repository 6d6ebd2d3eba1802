#pragma once
// Base of every widget the pointer can press: Button, Slider, Dropdown, InputField. The
// EventSystem decides who is pressed, clicked and focused; a Selectable only reacts and shows
// its state on a target graphic:
//   colour tint  the target's own colour multiplied by normalColor / pressedColor / disabledColor
//   picture swap normalPicture / pressedPicture / disabledPicture on an Image target
//                (an empty name keeps the picture the target already has)
//   offset       while pressed, offsetTarget (this object when null) moves pressedOffset px down
// The look is refreshed by the EventSystem every frame, so flipping `interactable` or a
// CanvasGroup shows on the next frame. Subclasses that override OnEnable/OnDisable must call
// the Selectable versions.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/spatial_nav.h"

namespace engine {

class Graphic;
class EventSystem;

enum class SelectionState { Normal, Pressed, Disabled };
enum class Transition { None, ColorTint, PictureSwap, ColorTintAndPictureSwap };

class Selectable : public Component {
public:
    bool interactable = true;
    // Null: the first Graphic on this object, looked up in Awake.
    Graphic* targetGraphic = nullptr;
    Transition transition = Transition::ColorTint;
    Color normalColor = Color::White();
    Color pressedColor{210, 210, 210, 255};
    Color disabledColor{255, 255, 255, 115};   // 45 % opacity
    std::string normalPicture, pressedPicture, disabledPicture;
    float pressedOffset = 0;                   // px down while pressed; Button sets 4
    SceneObject* offsetTarget = nullptr;       // this object or a child; null: this object
    // Arrow keys may focus it (a backdrop that only swallows touches says no).
    bool navigable = true;
    // What the focus ring goes round; null: this object (a full-screen touch area names its prompt).
    SceneObject* focusArea = nullptr;

    // The flag, and no CanvasGroup above says otherwise.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }
    SelectionState State() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Shows the current state on the target now (the EventSystem does it every frame).
    void RefreshLook();

protected:
    // Pointer events, sent by the EventSystem to the pressed selectable only.
    virtual void OnPress(Vec2 /*canvasPoint*/) {}
    virtual void OnDrag(Vec2 /*canvasPoint*/) {}
    virtual void OnRelease(Vec2 /*canvasPoint*/) {}
    // Pressed and released over this selectable while interactable.
    virtual void OnClick() {}
    // An arrow key while this control holds the key focus (its ring shown): true when the
    // control used it (a slider steps its value) and the focus stays where it is.
    virtual bool OnMoveKey(NavDirection /*dir*/) { return false; }
    // Keyboard focus (input fields): a click gives it, a press elsewhere takes it away.
    virtual bool WantsFocus() const { return false; }
    virtual void OnFocus() {}
    virtual void OnBlur() {}
    EventSystem& Events() const;

private:
    friend class EventSystem;
    void ForgetObject(const SceneObject& gone);
    void ResetLook();
    void SwapPicture(SelectionState state);
    void RestorePicture();

    bool pressed = false;
    double shownSince = -1;   // game time it was first seen shown; -1 while it is not
    bool haveBaseColor = false;
    Color baseColor, shownColor;
    std::string basePicture, shownPicture;
    bool haveBasePicture = false;
    Vec2 shownOffset{};
    SceneObject* shownOffsetOn = nullptr;
};

} // namespace engine
