#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"

namespace engine {

float Slider::Constrain(float v) const
{
    // minValue may be the larger one (a reversed slider), but std::clamp needs its bounds in
    // order.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (wholeNumbers) v = std::round(v);
    return std::clamp(v, lo, hi);
}

void Slider::Set(float v, bool notify)
{
    // NaN would survive the clamp and, never equal to itself, count as a change on every Update.
    if (std::isnan(v)) return;
    v = Constrain(v);
    bool changed = v != value;
    value = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::NormalizedValue() const
{
    if (maxValue == minValue) return 0;
    // Holds for a reversed range too: from 10 to 0, value 4 gives (4 - 10) / (0 - 10) = 0.6.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t)
{
    if (std::isnan(t)) return;
    SetValue(Lerp(minValue, maxValue, std::clamp(t, 0.0f, 1.0f)));
}

void Slider::Awake()
{
    Selectable::Awake();
    value = Constrain(value);
    UpdateVisuals();
}

void Slider::Update()
{
    if (Constrain(value) != value) SetValue(value);
    UpdateVisuals();
}

void Slider::UpdateVisuals()
{
    float t = NormalizedValue();
    if (fillRect) {
        RectTransform& f = fillRect->Transform();
        f.anchorMin.x = 0;
        f.anchorMax.x = t;
    }
    if (handleRect) {
        RectTransform& h = handleRect->Transform();
        h.anchorMin.x = h.anchorMax.x = t;
    }
}

void Slider::SetFromPointer(Vec2 p)
{
    Rect track = Object().Transform().WorldRect();
    if (track.w <= 0) return;
    SetNormalizedValue((p.x - track.x) / track.w);
}

bool Slider::OnMoveKey(NavDirection dir)
{
    if (dir != NavDirection::Left && dir != NavDirection::Right) return false;
    if (keyStep <= 0 || maxValue == minValue) return false;
    // To the next mark of the grid on that side: 33 % steps to 35 % or 30 %, 35 % to 40 % or
    // 30 %. The slack keeps a value a float's breadth off a mark on it.
    const float steps = 1.0f / keyStep;
    const float at = NormalizedValue() * steps;
    constexpr float kSlack = 1e-3f;
    const float next = dir == NavDirection::Right ? std::floor(at + kSlack) + 1 : std::ceil(at - kSlack) - 1;
    SetNormalizedValue(next / steps);
    // Held at an end it stays the slider's key: the focus does not run off to a neighbour.
    return true;
}

void Slider::OnPress(Vec2 p) { SetFromPointer(p); }
void Slider::OnDrag(Vec2 p) { SetFromPointer(p); }

} // namespace engine
