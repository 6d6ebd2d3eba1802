#pragma once
// Where an object sits: a rectangle placed inside its parent's rectangle by anchors, pivot,
// size and anchored position (all in logical pixels of the 1920x1080 canvas, y downwards).
//   anchor rect = parent rect scaled by anchorMin..anchorMax
//   size        = anchor rect size + sizeDelta
//   pivot point = anchor rect origin + anchor rect size * pivot + anchoredPosition
// With anchorMin == anchorMax (the usual case) sizeDelta is simply the size. The root's rect
// is the whole canvas. Scale multiplies the drawn size around the pivot (children too).
#include "engine/core/math.h"

namespace engine {

class SceneObject;

class RectTransform {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};
    Vec2 scale{1, 1};

    // The object's rectangle in canvas coordinates (scale of this object and its parents applied).
    Rect WorldRect() const;
    // The pivot point in canvas coordinates ("position" of the object).
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 p);
    // Pivot point relative to the parent's pivot point (unscaled by the parent).
    Vec2 LocalPosition() const;
    void SetLocalPosition(Vec2 p);
    // Size of the rectangle before scaling.
    Vec2 Size() const;
    void SetSize(Vec2 size);   // adjusts sizeDelta so the rect has this size

    // Shorthands used by scene builders.
    // Anchors and pivot at one point of the parent (0..1 each), placed at pos from there.
    RectTransform& Place(Vec2 anchorAndPivot, Vec2 pos, Vec2 size);
    // Stretch over the whole parent, inset by the given margins (left, top, right, bottom).
    RectTransform& Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
    // Top-left placement in the parent's coordinates: x, y of the top-left corner, then size.
    RectTransform& TopLeft(float x, float y, float w, float h);

    SceneObject* owner = nullptr;

private:
    // The world rect and world scale together, from one walk up the parents: asking the
    // parent's rect and scale separately doubled the walk at every level.
    struct Placed {
        Rect rect;
        Vec2 scale;
    };
    Placed World() const;
    // The parent's Placed (the canvas at scale 1 for a top-level object).
    Placed ParentPlaced() const;
    Vec2 SizeIn(const Placed& parent) const;
    Vec2 WorldPositionIn(const Placed& parent) const;

    // Unscaled pivot position inside the parent's unscaled rect.
    Vec2 PivotInParent(const Rect& parentRect, Vec2 parentScale) const;
};

} // namespace engine
