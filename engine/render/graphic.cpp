/*
 * Tests hits against the object's current world rectangle, ignoring drawn pixels.
 */
#include "engine/render/graphic.h"

#include "engine/core/scene_object.h"

namespace engine {

bool Graphic::HitTest(Vec2 p) const { return Object().Transform().WorldRect().Contains(p); }

} // namespace engine
