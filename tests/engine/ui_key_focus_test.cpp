// Keyboard and pad focus: which control an arrow reaches, the ring, Enter pressing, and where
// the focus goes when a dialog opens over it and closes again.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/spatial_nav.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

// A 3 x 3 grid of 100 px cells with 20 px joints from (100, 100), then a wide bar under it.
std::vector<Rect> Grid()
{
    std::vector<Rect> out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.push_back({100.0f + c * 120, 100.0f + r * 120, 100, 100});
    out.push_back({100, 500, 340, 80});   // 9: the bar
    out.push_back({900, 130, 100, 100});  // 10: far right, a little lower than row 0
    return out;
}

struct NavCase {
    int from;
    NavDirection dir;
    std::optional<size_t> to;
};

class Arrow : public ::testing::TestWithParam<NavCase> {};

TEST_P(Arrow, ReachesTheNearestControlOnThatSide)
{
    const NavCase& c = GetParam();
    const std::vector<Rect> all = Grid();
    std::vector<Rect> others;
    std::vector<size_t> index;
    for (size_t i = 0; i < all.size(); ++i)
        if (int(i) != c.from) {
            others.push_back(all[i]);
            index.push_back(i);
        }
    std::optional<size_t> got = NavTarget(all[size_t(c.from)], c.dir, others);
    std::optional<size_t> reached = got ? std::optional<size_t>(index[*got]) : std::nullopt;
    EXPECT_EQ(reached, c.to);
}

INSTANTIATE_TEST_SUITE_P(Grid, Arrow, ::testing::Values(
    NavCase{4, NavDirection::Up, 1}, NavCase{4, NavDirection::Down, 7}, NavCase{4, NavDirection::Left, 3},
    NavCase{4, NavDirection::Right, 5},
    NavCase{0, NavDirection::Up, std::nullopt},      // nothing above the top row
    NavCase{3, NavDirection::Left, std::nullopt},
    NavCase{8, NavDirection::Down, 9},               // the bar under the grid, though its centre is left
    NavCase{6, NavDirection::Down, 9},
    NavCase{9, NavDirection::Up, 7},                 // straight up from the bar's centre
    NavCase{2, NavDirection::Right, 10},             // a row level enough, far away
    NavCase{10, NavDirection::Left, 2},              // back to the row it overlaps, not row 1's nearer corner
    NavCase{1, NavDirection::Down, 4}));             // straight below beats a nearer diagonal

TEST(ReadingOrder, RowsTopToBottomThenLeftToRight)
{
    const Rect a{500, 100, 100, 60}, b{100, 110, 100, 60}, c{100, 300, 100, 60};
    EXPECT_TRUE(ReadingOrderLess(b, a)) << "same row (centres 10 px apart): left first";
    EXPECT_TRUE(ReadingOrderLess(a, c)) << "a lower row comes later, however far left";
    EXPECT_FALSE(ReadingOrderLess(c, b));
}

// Two buttons on the screen and a dialog that covers it with a backdrop and two buttons.
struct KeyScreen : UiScene {
    int clicksA = 0, clicksB = 0, clicksC = 0, clicksD = 0;
    Button *a, *b, *c, *d;
    SceneObject* dialog;

    KeyScreen()
    {
        a = AddButton("A", {100, 100, 200, 100}, &clicksA);
        b = AddButton("B", {400, 100, 200, 100}, &clicksB);
        dialog = AddBox("Dialog", {0, 0, 1920, 1080});
        {
            Scene::BuildScope build(scene);
            dialog->AddComponent<Selectable>()->navigable = false;   // takes touches, not focus
        }
        c = AddButton("C", {700, 500, 200, 100}, &clicksC, dialog);
        d = AddButton("D", {1000, 500, 200, 100}, &clicksD, dialog);
        dialog->SetActive(false);
        Frames(30);   // every control settled
    }
    EventSystem& Events() { return scene.System<EventSystem>(); }
    void Key(engine::Key k)
    {
        Input::FeedKeyDown(k);
        Frame();
    }
    bool RingShown() { return Events().FocusRingObject() && Events().FocusRingObject()->ActiveInHierarchy(); }
};

TEST(KeyFocus, TouchPlayNeverSeesTheRing)
{
    KeyScreen s;
    s.Tap({200, 150});
    s.Frames(5);
    EXPECT_EQ(s.clicksA, 1);
    EXPECT_EQ(s.Events().FocusRingObject(), nullptr) << "no ring object until a key is used";
}

TEST(KeyFocus, ArrowsMoveTheRingAndEnterPressesTakingTheKey)
{
    KeyScreen s;
    s.Key(Key::Right);
    EXPECT_EQ(s.Events().KeyFocus(), s.a) << "Right enters from the left";
    ASSERT_TRUE(s.RingShown());
    const Rect ring = s.Events().FocusRingObject()->Transform().WorldRect();
    EXPECT_EQ(ring, (Rect{90, 90, 220, 120})) << "10 px round the control";
    EXPECT_EQ(s.Events().FocusRingObject()->SiblingIndex() + 1, s.scene.Root().ChildCount()) << "drawn over all";
    s.Key(Key::Right);
    EXPECT_EQ(s.Events().KeyFocus(), s.b);
    s.Key(Key::Right);
    EXPECT_EQ(s.Events().KeyFocus(), s.b) << "nothing further right: it stays";

    Input::FeedKeyDown(Key::Enter);
    s.Frame();
    EXPECT_EQ(s.clicksB, 1);
    Input::FeedKeyDown(Key::Space);
    s.scene.PreUpdateSystems();
    EXPECT_FALSE(Input::FreeKey(Key::Space)) << "the story must not also move on";
    Input::BeginFrame();
    s.Frame();
    EXPECT_EQ(s.clicksB, 2);
}

TEST(KeyFocus, ADialogTakesTheFocusAndGivesItBackWhenItCloses)
{
    KeyScreen s;
    s.Key(Key::Right);
    s.Key(Key::Right);
    ASSERT_EQ(s.Events().KeyFocus(), s.b);
    s.dialog->SetActive(true);
    s.Frames(2);   // laid out first
    EXPECT_EQ(s.Events().KeyFocus(), s.c) << "the dialog's first control, in reading order";
    s.Key(Key::Left);
    EXPECT_EQ(s.Events().KeyFocus(), s.c) << "the buttons under the backdrop cannot be reached";
    s.Key(Key::Right);
    EXPECT_EQ(s.Events().KeyFocus(), s.d);
    s.Frames(20);
    Input::FeedKeyDown(Key::Enter);
    s.Frame();
    EXPECT_EQ(s.clicksD, 1);
    EXPECT_EQ(s.clicksB, 0);
    s.dialog->SetActive(false);
    s.Frames(2);
    EXPECT_EQ(s.Events().KeyFocus(), s.b) << "back where the player was";
}

TEST(KeyFocus, ATouchHidesTheRingAndEnterGoesBackToTheStory)
{
    KeyScreen s;
    s.Key(Key::Down);
    ASSERT_TRUE(s.RingShown());
    s.Tap({1500, 900});   // on nothing
    EXPECT_FALSE(s.RingShown());
    Input::FeedKeyDown(Key::Enter);
    s.scene.PreUpdateSystems();
    EXPECT_TRUE(Input::FreeKey(Key::Enter));
    Input::BeginFrame();
    s.Frame();
    EXPECT_EQ(s.clicksA + s.clicksB, 0);
    // The first arrow after touch shows the ring where the focus was, without moving it.
    Selectable* before = s.Events().KeyFocus();
    s.Key(Key::Right);
    EXPECT_EQ(s.Events().KeyFocus(), before);
    EXPECT_TRUE(s.RingShown());
}

TEST(KeyFocus, AKeyPressNeverLandsOnAControlThatJustAppeared)
{
    KeyScreen s;
    s.Key(Key::Right);
    s.dialog->SetActive(true);
    Input::FeedKeyDown(Key::Enter);   // the same frame the dialog opens
    s.Frame();
    Input::FeedKeyDown(Key::Enter);
    s.Frame();
    EXPECT_EQ(s.clicksC + s.clicksA, 0) << "a double press does not reach the new dialog's button";
    s.Frames(20);
    Input::FeedKeyDown(Key::Enter);
    s.Frame();
    EXPECT_EQ(s.clicksC, 1);
}

TEST(KeyFocus, AHiddenOrDisabledControlIsSkipped)
{
    KeyScreen s;
    s.a->interactable = false;
    s.Key(Key::Right);
    EXPECT_EQ(s.Events().KeyFocus(), s.b);
    s.a->interactable = true;
    s.b->Object().SetActive(false);
    s.Frames(2);
    EXPECT_EQ(s.Events().KeyFocus(), nullptr) << "nothing opened, nothing to go back to: no focus";
    EXPECT_FALSE(s.RingShown());
    s.Key(Key::Left);
    EXPECT_EQ(s.Events().KeyFocus(), s.a);
}

} // namespace
