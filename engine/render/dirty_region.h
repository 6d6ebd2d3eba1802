#pragma once
// Which part of the canvas must be redrawn between two frames' draw lists. Items are matched
// in order: equal items found in both lists in the same order (allowing short runs inserted or
// removed between them) draw the same pixels; an item changed in place dirties its changed
// triangles, and every other item (added, removed, or changed past pairing) the area it covers
// in either frame. The areas are snapped outwards to whole pixels, kept inside the canvas, and
// overlapping ones are merged, so no pixel is cleared twice.
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {

std::vector<Rect> DirtyRects(const DrawList& before, const DrawList& after);
// True when the item is one opaque axis-aligned quad on whole pixels that spans the (pixel
// aligned) area: it overwrites every pixel there, so nothing drawn before it can show.
bool CoversArea(const DrawItem& item, const Vertex* q, const Rect& area);
// The canvas area an item can touch: its bounds inside its clip, on whole pixels.
Rect ItemArea(const DrawItem& item);
// Merges overlapping rectangles until none overlap; too many pieces collapse into one.
void MergeRects(std::vector<Rect>& rects);
// Bounding box of all of them.
Rect UnionOf(const std::vector<Rect>& rects);

} // namespace engine
