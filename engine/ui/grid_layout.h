#pragma once
// Lays the active children of its object out in a grid of equal cells, in child order: left to
// right, then top to bottom, starting at the upper-left corner inside the padding. Either the
// column count is fixed (rows grow as needed) or the row count is (columns = children / rows,
// rounded up). Each placed child gets top-left anchors, the cell's size and the cell's position
// (its own pivot kept). Inactive children take no cell.
//
// When: the GridLayoutSystem checks every enabled grid in its Step (after Update and the frame
// tasks, before drawing) and lays it out again only when its settings or its list of active
// children changed. LayoutNow() does it at once, for code that reads positions right after
// building.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace engine {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    constexpr bool operator==(const Padding&) const = default;
};

class GridLayout : public Component {
public:
    enum class Constraint { FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Padding padding;
    Constraint constraint = Constraint::FixedColumnCount;
    int constraintCount = 1;   // columns or rows; below 1 is logged and taken as 1

    void LayoutNow();
    // Lays out again when something changed since the last layout (the system calls it).
    void LayoutIfChanged();
    // Size the children take, padding included (for a scroll area or a panel around them).
    Vec2 PreferredSize() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Settings {
        Vec2 cellSize, spacing;
        Padding padding;
        Constraint constraint;
        int count;
        bool operator==(const Settings&) const = default;
    };
    std::vector<SceneObject*> ActiveChildren() const;
    int Columns(size_t childCount) const;

    bool laidOut = false;
    Settings last{};
    std::vector<SceneObject*> lastChildren;
    bool loggedBadCount = false;
};

class GridLayoutSystem : public SceneSystem {
public:
    explicit GridLayoutSystem(Scene&) {}
    void Step() override;
    void Add(GridLayout* g);
    void Remove(GridLayout* g);

private:
    std::vector<GridLayout*> grids;
};

} // namespace engine
