#pragma once
// A horizontal slider over a float: press or drag along the slider's own rectangle (the track,
// left = minValue, right = maxValue) to set the value, clamped to the range and rounded when
// wholeNumbers is set. fillRect and handleRect, when given, are objects whose parent spans the
// track: the fill's right anchor and the handle's x anchors follow the value (their y anchors
// and sizes stay as the scene built them). With the key focus on it, Left and Right (the pad's
// too) step the value by keyStep of the range, onto the steps' grid, as a drag would set it.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Slider : public Selectable {
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    // Share of the range one Left or Right moves the value (0: the arrows move the focus on).
    float keyStep = 0.05f;
    SceneObject* fillRect = nullptr;
    SceneObject* handleRect = nullptr;
    // Called with the new value whenever it changes (by the player or by SetValue).
    UiEvent<float> onValueChanged;

    float Value() const { return value; }
    // Clamps (and rounds), then tells the listeners when the value changed. NaN is ignored.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0 at minValue, 1 at maxValue.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void Awake() override;
    // Keeps the value inside a range the game changed, and the fill and handle in place.
    void Update() override;
    void UpdateVisuals();

protected:
    void OnPress(Vec2 p) override;
    void OnDrag(Vec2 p) override;
    bool OnMoveKey(NavDirection dir) override;

private:
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void SetFromPointer(Vec2 p);

    float value = 0;
};

} // namespace engine
