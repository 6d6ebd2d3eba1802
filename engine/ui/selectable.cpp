/*
 * Lays a tint, a picture and an offset for the current state over whatever the game has set on the
 * target. For colour and picture it keeps both the base value and the value last shown; a target
 * that no longer matches the latter was changed from outside, and that value becomes the new base.
 * RefreshLook can therefore run any number of times without adding up, and ResetLook takes the
 * changes back when the widget is disabled.
 */
#include "engine/ui/selectable.h"

#include "engine/core/scene.h"
#include "engine/render/graphic.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

namespace engine {

namespace {
Color Multiply(Color a, Color b)
{
    // Rounds to nearest: 200 times 210 gives 165. A factor of 255 leaves the channel as it was.
    auto m = [](uint8_t x, uint8_t y) { return uint8_t((int(x) * int(y) + 127) / 255); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

bool Tints(Transition t) { return t == Transition::ColorTint || t == Transition::ColorTintAndPictureSwap; }
bool Swaps(Transition t) { return t == Transition::PictureSwap || t == Transition::ColorTintAndPictureSwap; }
} // namespace

bool Selectable::IsInteractable() const { return interactable && GroupInteractable(Object()); }

SelectionState Selectable::State() const
{
    // Disabled wins over pressed, but the flag is kept, so a widget that is still held shows as
    // pressed once it is interactable again.
    if (!IsInteractable()) return SelectionState::Disabled;
    return pressed ? SelectionState::Pressed : SelectionState::Normal;
}

EventSystem& Selectable::Events() const { return GetScene().System<EventSystem>(); }

void Selectable::Awake()
{
    if (!targetGraphic) targetGraphic = Object().GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    Events().Register(this);
    RefreshLook();
}

void Selectable::OnDisable()
{
    Events().Unregister(this);
    // Otherwise the widget would come back looking pressed when enabled again.
    pressed = false;
    ResetLook();
}

void Selectable::RefreshLook()
{
    SelectionState state = State();
    if (targetGraphic && Tints(transition)) {
        // Someone else set the colour since we last did: that is the new base look.
        if (!haveBaseColor || targetGraphic->color != shownColor) baseColor = targetGraphic->color;
        haveBaseColor = true;
        Color tint = state == SelectionState::Pressed    ? pressedColor
                     : state == SelectionState::Disabled ? disabledColor
                                                         : normalColor;
        // Multiplies the stored base, not the colour on the target, which already carries a tint
        // and would darken with each refresh.
        shownColor = Multiply(baseColor, tint);
        targetGraphic->color = shownColor;
    }
    if (targetGraphic && Swaps(transition)) SwapPicture(state);

    SceneObject* mover = offsetTarget ? offsetTarget : &Object();
    Vec2 want = state == SelectionState::Pressed ? Vec2{0, pressedOffset} : Vec2{};
    // The target changed while shifted: the old object gets its offset back, and the zeroed
    // shownOffset makes the new one take the full shift.
    if (shownOffsetOn && shownOffsetOn != mover) {
        shownOffsetOn->Transform().anchoredPosition -= shownOffset;
        shownOffset = {};
    }
    // Pressed at y 10 with an offset of 4, the object goes to 14. If a tween then brings it to 20,
    // release leaves it at 16.
    if (want != shownOffset) {
        // Moved by the difference, so a tween or layout that moved it meanwhile is kept.
        mover->Transform().anchoredPosition += want - shownOffset;
        shownOffset = want;
    }
    shownOffsetOn = shownOffset == Vec2{} ? nullptr : mover;
}

void Selectable::ResetLook()
{
    // A colour set by someone else since the last refresh is left alone.
    if (targetGraphic && haveBaseColor && targetGraphic->color == shownColor) targetGraphic->color = baseColor;
    haveBaseColor = false;
    if (targetGraphic && haveBasePicture) RestorePicture();
    haveBasePicture = false;
    if (shownOffsetOn) shownOffsetOn->Transform().anchoredPosition -= shownOffset;
    shownOffset = {};
    shownOffsetOn = nullptr;
}

// Clears pointers to the object without writing to it, so nothing is restored on it. With
// offsetTarget null, later presses move this widget's own object.
void Selectable::ForgetObject(const SceneObject& gone)
{
    if (targetGraphic && &targetGraphic->Object() == &gone) {
        targetGraphic = nullptr;
        haveBaseColor = haveBasePicture = false;
    }
    if (offsetTarget == &gone) offsetTarget = nullptr;
    if (shownOffsetOn == &gone) {
        shownOffsetOn = nullptr;
        shownOffset = {};
    }
}

void Selectable::SwapPicture(SelectionState state)
{
    auto* image = dynamic_cast<Image*>(targetGraphic);
    // A target that is not an Image has no picture to swap.
    if (!image) return;
    const std::string& want = state == SelectionState::Pressed    ? pressedPicture
                              : state == SelectionState::Disabled ? disabledPicture
                                                                  : normalPicture;
    // As with colours: a picture the game set meanwhile becomes the base.
    if (!haveBasePicture || image->picture != shownPicture) basePicture = image->picture;
    haveBasePicture = true;
    // With only pressedPicture set, release finds an empty name and goes back to the base picture.
    shownPicture = want.empty() ? basePicture : want;
    image->picture = shownPicture;
}

void Selectable::RestorePicture()
{
    auto* image = dynamic_cast<Image*>(targetGraphic);
    // Puts the base back only if the picture is still the one shown from here.
    if (image && image->picture == shownPicture) image->picture = basePicture;
}

} // namespace engine
