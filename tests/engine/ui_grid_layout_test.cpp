/*
 * Lays out boxes with GridLayout and compares their canvas rectangles with values worked out by
 * hand. A table of cases shares one geometry and varies the constraint, its count and the number
 * of children. The single tests change a live grid: a child is hidden, spacing changes, a child is
 * nudged, a count is negative. Positions are checked after UiScene::Frame(), so each change needs
 * a frame before its check.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/ui/grid_layout.h"
#include "tests/engine/ui_fixture.h"

using namespace engine;
using uitest::UiScene;

struct GridCase {
    const char* name;
    GridLayout::Constraint constraint;
    // Columns or rows, depending on the constraint.
    int count;
    int children;
    std::vector<Rect> cells;   // canvas rects of the children, in order
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class GridPlaces : public ::testing::TestWithParam<GridCase> {};

// Grid at canvas (100, 50), cells 80x60, spacing 10x5, padding left 4, top 2.
TEST_P(GridPlaces, ChildrenFillCellsLeftToRightThenDown)
{
    const GridCase& c = GetParam();
    UiScene s;
    SceneObject* panel = s.AddBox("Panel", {100, 50, 600, 400});
    auto* grid = panel->AddComponent<GridLayout>();
    grid->cellSize = {80, 60};
    grid->spacing = {10, 5};
    // Left comes first and top third, so the first cell starts at 100 + 4, 50 + 2.
    grid->padding = {4, 0, 2, 0};
    grid->constraint = c.constraint;
    grid->constraintCount = c.count;
    // The 10 x 10 size is deliberately not the cell size: the grid has to resize the children as
    // well as move them.
    for (int i = 0; i < c.children; ++i) s.AddBox("Cell" + std::to_string(i), {0, 0, 10, 10}, panel);
    s.Frame();
    // Stops here on a badly written case, before the loop would index past the end of cells.
    ASSERT_EQ(c.cells.size(), size_t(c.children));
    for (int i = 0; i < c.children; ++i)
        EXPECT_EQ(panel->Child(size_t(i))->Transform().WorldRect(), c.cells[size_t(i)]) << "child " << i;
}

// Each step is cell plus spacing: X1 = 104 + 80 + 10, Y1 = 52 + 60 + 5, Y2 = 117 + 60 + 5.
constexpr float X0 = 104, X1 = 194, X2 = 284, Y0 = 52, Y1 = 117, Y2 = 182;

// With a fixed row count the columns are rounded up: 5 children in 2 rows give 3 columns, and the
// last row is short. The case names become test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Table, GridPlaces, ::testing::Values(
    GridCase{"ThreeColumns", GridLayout::Constraint::FixedColumnCount, 3, 5,
             {{X0, Y0, 80, 60}, {X1, Y0, 80, 60}, {X2, Y0, 80, 60}, {X0, Y1, 80, 60}, {X1, Y1, 80, 60}}},
    GridCase{"OneColumn", GridLayout::Constraint::FixedColumnCount, 1, 3,
             {{X0, Y0, 80, 60}, {X0, Y1, 80, 60}, {X0, Y2, 80, 60}}},
    GridCase{"TwoRowsOfFive", GridLayout::Constraint::FixedRowCount, 2, 5,   // 3 columns
             {{X0, Y0, 80, 60}, {X1, Y0, 80, 60}, {X2, Y0, 80, 60}, {X0, Y1, 80, 60}, {X1, Y1, 80, 60}}},
    GridCase{"ZeroCountAsOne", GridLayout::Constraint::FixedColumnCount, 0, 2,
             {{X0, Y0, 80, 60}, {X0, Y1, 80, 60}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridLayout, InactiveChildTakesNoCellAndChangesRelayout)
{
    UiScene s;
    SceneObject* panel = s.AddBox("Panel", {0, 0, 600, 400});
    auto* grid = panel->AddComponent<GridLayout>();
    grid->cellSize = {50, 50};
    grid->constraintCount = 2;
    SceneObject* a = s.AddBox("A", {}, panel);
    SceneObject* b = s.AddBox("B", {}, panel);
    SceneObject* c = s.AddBox("C", {}, panel);
    auto corner = [](SceneObject* o) { Rect r = o->Transform().WorldRect(); return Vec2{r.x, r.y}; };
    s.Frame();
    EXPECT_EQ(corner(c), Vec2(0, 50));   // second row
    b->SetActive(false);
    s.Frame();
    EXPECT_EQ(corner(c), Vec2(50, 0));   // took B's cell
    // The visible order is now A, C, D, so D starts the second row while hidden B still sits
    // between A and C in the child list.
    SceneObject* d = s.AddBox("D", {}, panel);
    grid->spacing = {10, 0};
    s.Frame();
    EXPECT_EQ(corner(c), Vec2(60, 0));
    EXPECT_EQ(corner(d), Vec2(0, 50));
    EXPECT_EQ(corner(a), Vec2(0, 0));
    // Two 50 px columns and one 10 px gap make 110; two rows without a gap make 100.
    EXPECT_EQ(grid->PreferredSize(), Vec2(110, 100));
}

TEST(GridLayout, LeavesChildrenAloneWhileNothingChanges)
{
    UiScene s;
    SceneObject* panel = s.AddBox("Panel", {0, 0, 600, 400});
    panel->AddComponent<GridLayout>();
    SceneObject* a = s.AddBox("A", {}, panel);
    a->Transform().pivot = {0.5f, 0.5f};
    s.Frame();
    EXPECT_EQ(a->Transform().WorldPosition(), Vec2(50, 50));   // its own pivot is kept
    // The grid may write positions only when something it depends on has changed; rewriting them
    // every frame would wipe out this offset.
    a->Transform().anchoredPosition.y += 4;   // a pressed button sinking, a tween…
    s.Frame();
    EXPECT_EQ(a->Transform().WorldPosition(), Vec2(50, 54));
}

TEST(GridLayout, BadCountIsLoggedOnce)
{
    UiScene s;
    Log::Capture log;
    SceneObject* panel = s.AddBox("Panel", {0, 0, 600, 400});
    auto* grid = panel->AddComponent<GridLayout>();
    grid->constraintCount = -3;
    s.AddBox("A", {}, panel);
    s.Frame();
    // A new child forces another layout with the count still at -3, which is where a second log
    // line would show up.
    s.AddBox("B", {}, panel);
    s.Frame();
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Panel"));
}
