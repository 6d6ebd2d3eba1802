#pragma once
// The geometry of keyboard and pad focus, apart from any scene: which rectangle an arrow key
// reaches from another, and the reading order a newly opened window is entered in.
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class NavDirection { Up, Down, Left, Right };

// Index of the rectangle an arrow reaches from `from`: of those whose centre lies on that
// side, the nearest in the arrow's beam (its span overlapping from's: the next button of a
// row, however far); with none there, the nearest with distance along the arrow weighed less
// than the sideways gap; nullopt when nothing lies that way.
std::optional<size_t> NavTarget(const Rect& from, NavDirection dir, const std::vector<Rect>& candidates);

// Where an arrow enters a screen that has no focus yet: from the middle of the edge it points
// away from (Down enters from the top centre, Right from the left middle, ...).
Rect NavEntryPoint(NavDirection dir, const Rect& canvas);

// Reading order: top to bottom by rows (centres within half the shorter height are one row),
// then left to right.
bool ReadingOrderLess(const Rect& a, const Rect& b);

} // namespace engine
