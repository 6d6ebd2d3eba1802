/*
 * Turns anchors, pivot, size and scale into canvas rectangles, and turns wanted positions back
 * into field values. Nothing is cached: each query walks up through ParentPlaced and World to the
 * canvas, so a changed parent shows at once. Layout is worked out in the parent's unscaled frame
 * and then multiplied by its world scale. The setters add the difference between wanted and
 * current value, leaving the anchors alone.
 */
#include "engine/core/rect_transform.h"

#include "engine/core/scene_object.h"

namespace engine {

namespace {
constexpr Rect kCanvas{0, 0, 1920, 1080};

// The scene's invisible root stands for the canvas: top-level objects are placed in it.
SceneObject* PlacingParent(const SceneObject* owner)
{
    SceneObject* parent = owner ? owner->Parent() : nullptr;
    // Only the scene's root has no parent, so a top-level object yields null here and is placed in
    // kCanvas.
    return parent && parent->Parent() ? parent : nullptr;
}
} // namespace

RectTransform::Placed RectTransform::ParentPlaced() const
{
    SceneObject* parent = PlacingParent(owner);
    if (!parent) return {kCanvas, {1, 1}};
    return parent->Transform().World();
}

RectTransform::Placed RectTransform::World() const
{
    Placed parent = ParentPlaced();
    Vec2 p = WorldPositionIn(parent);
    Vec2 worldScale = parent.scale * scale;
    Vec2 s = SizeIn(parent) * worldScale;
    // Scaling keeps the pivot point still: width 100 at scale 2 with pivot 0.5 at x 300 spans 200
    // to 400.
    return {{p.x - s.x * pivot.x, p.y - s.y * pivot.y, s.x, s.y}, worldScale};
}

Vec2 RectTransform::PivotInParent(const Rect& parentRect, Vec2 ps) const
{
    // Work in the parent's unscaled frame: its rect divided by its world scale.
    Vec2 parentSize{ps.x != 0 ? parentRect.w / ps.x : 0, ps.y != 0 ? parentRect.h / ps.y : 0};
    Vec2 aMin = parentSize * anchorMin;
    Vec2 aMax = parentSize * anchorMax;
    return aMin + (aMax - aMin) * pivot + anchoredPosition;
}

Vec2 RectTransform::SizeIn(const Placed& parent) const
{
    const Rect& pr = parent.rect;
    Vec2 ps = parent.scale;
    Vec2 parentSize{ps.x != 0 ? pr.w / ps.x : 0, ps.y != 0 ? pr.h / ps.y : 0};
    return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

Vec2 RectTransform::WorldPositionIn(const Placed& parent) const
{
    const Rect& pr = parent.rect;
    return Vec2{pr.x, pr.y} + PivotInParent(pr, parent.scale) * parent.scale;
}

Vec2 RectTransform::Size() const { return SizeIn(ParentPlaced()); }

void RectTransform::SetSize(Vec2 size)
{
    // The size follows sizeDelta one for one, so this holds for stretched anchors too: an anchor
    // span of 500 with sizeDelta -100 gives 400, and asking for 450 makes it -50.
    sizeDelta += size - Size();
}

Vec2 RectTransform::WorldPosition() const { return WorldPositionIn(ParentPlaced()); }

Rect RectTransform::WorldRect() const { return World().rect; }

void RectTransform::SetWorldPosition(Vec2 p)
{
    Placed parent = ParentPlaced();
    Vec2 ps = parent.scale;
    Vec2 delta = p - WorldPositionIn(parent);
    // An axis the parent scales to zero cannot be divided back, so its anchoredPosition stays as
    // it was.
    anchoredPosition += Vec2{ps.x != 0 ? delta.x / ps.x : 0, ps.y != 0 ? delta.y / ps.y : 0};
}

Vec2 RectTransform::LocalPosition() const
{
    SceneObject* parent = PlacingParent(owner);
    Placed placed = ParentPlaced();
    Vec2 ps = placed.scale;
    // A top-level object measures from the canvas's top-left corner, not from a pivot.
    Vec2 parentPivot = parent ? parent->Transform().WorldPosition() : Vec2{0, 0};
    Vec2 d = WorldPositionIn(placed) - parentPivot;
    return {ps.x != 0 ? d.x / ps.x : 0, ps.y != 0 ? d.y / ps.y : 0};
}

void RectTransform::SetLocalPosition(Vec2 p)
{
    anchoredPosition += p - LocalPosition();
}

RectTransform& RectTransform::Place(Vec2 anchorAndPivot, Vec2 pos, Vec2 size)
{
    anchorMin = anchorMax = pivot = anchorAndPivot;
    anchoredPosition = pos;
    sizeDelta = size;
    return *this;
}

RectTransform& RectTransform::Stretch(float left, float top, float right, float bottom)
{
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(top + bottom)};
    // Uneven margins shift the centre by half their difference: left 10 and right 30 give width
    // 1880 centred at 950 on the canvas, so 10 to 1890.
    anchoredPosition = {(left - right) * 0.5f, (top - bottom) * 0.5f};
    return *this;
}

RectTransform& RectTransform::TopLeft(float x, float y, float w, float h)
{
    anchorMin = anchorMax = pivot = {0, 0};
    anchoredPosition = {x, y};
    sizeDelta = {w, h};
    return *this;
}

} // namespace engine
