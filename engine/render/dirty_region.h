#pragma once
// Which part of the canvas must be redrawn between two frames' draw lists. Items are matched
// in order: the common run at the start and the common run at the end are unchanged; every
// item between them (changed, added or removed) dirties the area it covers in either frame.
// That catches one changed, inserted or removed item anywhere at the cost of one comparison
// per item. The areas are snapped outwards to whole pixels, kept inside the canvas, and
// overlapping ones are merged, so no pixel is cleared twice.
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {

std::vector<Rect> DirtyRects(const DrawList& before, const DrawList& after);
// The canvas area an item can touch: its bounds inside its clip, on whole pixels.
Rect ItemArea(const DrawItem& item);
// Merges overlapping rectangles until none overlap; too many pieces collapse into one.
void MergeRects(std::vector<Rect>& rects);
// Bounding box of all of them.
Rect UnionOf(const std::vector<Rect>& rects);

} // namespace engine
