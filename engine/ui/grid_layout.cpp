/*
 * Places child objects in equal cells and keeps them there as settings or children change.
 * Enabling a grid registers it with the scene's system, whose step asks each listed grid to
 * compare its settings and active children with the copy saved by its last layout. Placement and
 * size measurement share the same child filter and column count, so they agree.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

std::vector<SceneObject*> GridLayout::ActiveChildren() const
{
    std::vector<SceneObject*> out;
    for (auto& c : Object().Children())
        if (c->ActiveSelf() && !c->Destroyed()) out.push_back(c.get());
    return out;
}

int GridLayout::Columns(size_t n) const
{
    int count = std::max(constraintCount, 1);
    if (constraint == Constraint::FixedColumnCount) return count;
    int rows = count;
    // Rounds up: 7 children in 3 rows give (7 + 2) / 3 = 3 columns. No children would give 0,
    // raised to 1.
    return std::max(1, int((n + size_t(rows) - 1) / size_t(rows)));
}

void GridLayout::LayoutNow()
{
    if (constraintCount < 1 && !loggedBadCount) {
        Log::Line("GridLayout on \"" + Object().Path() + "\": constraintCount " + std::to_string(constraintCount) +
                  " is below 1, using 1");
        loggedBadCount = true;
    }
    std::vector<SceneObject*> children = ActiveChildren();
    int columns = Columns(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        int col = int(i) % columns, row = int(i) / columns;
        Vec2 topLeft{padding.left + col * (cellSize.x + spacing.x), padding.top + row * (cellSize.y + spacing.y)};
        RectTransform& t = children[i]->Transform();
        t.anchorMin = t.anchorMax = {0, 0};
        t.sizeDelta = cellSize;
        // The position is that of the pivot, so a 100 x 100 cell at (100, 0) with a centred pivot
        // gets (150, 50).
        t.anchoredPosition = topLeft + cellSize * t.pivot;
    }
    last = {cellSize, spacing, padding, constraint, constraintCount};
    lastChildren = std::move(children);
    laidOut = true;
}

void GridLayout::LayoutIfChanged()
{
    Settings now{cellSize, spacing, padding, constraint, constraintCount};
    // Children are compared by pointer and order, so a reorder counts as a change but a child
    // moved by other code does not.
    if (laidOut && now == last && ActiveChildren() == lastChildren) return;
    LayoutNow();
}

Vec2 GridLayout::PreferredSize() const
{
    size_t n = ActiveChildren().size();
    if (n == 0) return {padding.left + padding.right, padding.top + padding.bottom};
    int columns = Columns(n);
    int used = std::min(int(n), columns);
    // Derived from the columns even under a fixed row count: 4 children with a count of 3 make 2
    // columns, hence 2 rows.
    int rows = int((n + size_t(columns) - 1) / size_t(columns));
    return {padding.left + padding.right + used * cellSize.x + (used - 1) * spacing.x,
            padding.top + padding.bottom + rows * cellSize.y + (rows - 1) * spacing.y};
}

void GridLayout::OnEnable()
{
    laidOut = false;   // children may have changed while it was off
    GetScene().System<GridLayoutSystem>().Add(this);
}

void GridLayout::OnDisable() { GetScene().System<GridLayoutSystem>().Remove(this); }

// The list holds plain pointers without owning them; a grid takes itself out when disabled.
void GridLayoutSystem::Add(GridLayout* g)
{
    if (std::find(grids.begin(), grids.end(), g) == grids.end()) grids.push_back(g);
}

void GridLayoutSystem::Remove(GridLayout* g) { grids.erase(std::remove(grids.begin(), grids.end(), g), grids.end()); }

void GridLayoutSystem::Step()
{
    for (size_t i = 0; i < grids.size(); ++i) grids[i]->LayoutIfChanged();
}

} // namespace engine
