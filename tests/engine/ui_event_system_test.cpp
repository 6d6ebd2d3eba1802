/*
 * Feeds pointer presses, moves and releases to a scene and checks which button, overlay or field
 * reacts. A point first finds the topmost graphic that takes raycasts, and from there the nearest
 * selectable on it or its ancestors; what lies beneath gets nothing. A click then needs the press
 * and the release on the same usable button, and focus changes already on the press. Later tests
 * destroy, hide or disable objects in the middle of this, or have a listener do so or throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "tests/engine/ui_fixture.h"

using namespace engine;
using uitest::UiScene;

namespace {

// Two buttons overlapping in x 150..200; Back is drawn first, Front on top.
struct Overlap : UiScene {
    // The counters come before the buttons because members are initialised in order: a button is
    // handed the address of a counter that is already set to zero.
    int backClicks = 0, frontClicks = 0;
    Button* back = AddButton("Back", {0, 0, 200, 100}, &backClicks);
    Button* front = AddButton("Front", {150, 0, 200, 100}, &frontClicks);
};

} // namespace

TEST(EventSystem, TopmostRaycastTargetWins)
{
    Overlap s;
    s.Frame();
    s.Tap({175, 50});   // both under the point: Front is later in draw order
    EXPECT_EQ(s.frontClicks, 1);
    EXPECT_EQ(s.backClicks, 0);
    s.Tap({50, 50});    // only Back
    EXPECT_EQ(s.backClicks, 1);
    s.Tap({500, 50});   // nothing
    EXPECT_EQ(s.backClicks + s.frontClicks, 2);
}

TEST(EventSystem, ChildOrderDecidesTopmostNotCreationOrder)
{
    Overlap s;
    // With two siblings, index 1 is the last place, and the last sibling is drawn on top.
    s.back->Object().SetSiblingIndex(1);   // Back now drawn after Front
    s.Frame();
    s.Tap({175, 50});
    EXPECT_EQ(s.backClicks, 1);
    EXPECT_EQ(s.frontClicks, 0);
}

// The three switches say how the overlay is set up; blocks says whether it should then keep the
// tap from the button beneath.
struct CoverCase {
    const char* name;
    bool raycastTarget, active, blocksRaycasts;
    bool blocks;
};

void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class Cover : public ::testing::TestWithParam<CoverCase> {};

TEST_P(Cover, OverlayOverButton)
{
    const CoverCase& c = GetParam();
    UiScene s;
    int clicks = 0;
    s.AddButton("Btn", {0, 0, 200, 100}, &clicks);
    SceneObject* overlay = s.AddBox("Overlay", {0, 0, 1920, 1080});   // no Selectable
    overlay->GetComponent<Graphic>()->raycastTarget = c.raycastTarget;
    overlay->SetActive(c.active);
    overlay->AddComponent<CanvasGroup>()->blocksRaycasts = c.blocksRaycasts;
    s.Frame();
    auto& events = s.scene.System<EventSystem>();
    // RaycastTop answers with any graphic, selectable or not. When that is the overlay,
    // SelectableAt must give null and not look further down to Btn.
    Graphic* top = events.RaycastTop({50, 50});
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->Object().Name(), c.blocks ? "Overlay" : "Btn");
    EXPECT_EQ(events.SelectableAt({50, 50}) != nullptr, !c.blocks);
    s.Tap({50, 50});
    EXPECT_EQ(clicks, c.blocks ? 0 : 1);
}

// The first case has every switch on and blocks; each of the others turns off a single one, which
// is enough to let the tap through.
INSTANTIATE_TEST_SUITE_P(Overlays, Cover, ::testing::Values(
    CoverCase{"Blocks", true, true, true, true},
    CoverCase{"NotRaycastTarget", false, true, true, false},
    CoverCase{"Inactive", true, false, true, false},
    CoverCase{"GroupPassesThrough", true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EventSystem, GroupThatPassesThroughSkipsItsWholeSubtree)
{
    UiScene s;
    int clicks = 0;
    s.AddButton("Btn", {0, 0, 200, 100}, &clicks);
    SceneObject* layer = s.AddBox("Layer", {0, 0, 400, 400});
    layer->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // Deep has no group of its own and lies on top. It lets the tap through just because the group
    // on its parent counts for the whole subtree.
    s.AddBox("Deep", {0, 0, 400, 400}, layer);
    s.Frame();
    s.Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST(EventSystem, RaycastTargetChildReachesAncestorButton)
{
    UiScene s;
    int clicks = 0;
    Button* b = s.AddButton("Btn", {0, 0, 200, 100}, &clicks);
    // The box is the topmost graphic at (20, 20) but is no selectable, so the search goes up to
    // its parent, the button.
    s.AddBox("Caption", {10, 10, 100, 50}, &b->Object());
    s.Frame();
    EXPECT_EQ(s.scene.System<EventSystem>().SelectableAt({20, 20}), b);
    s.Tap({20, 20});
    EXPECT_EQ(clicks, 1);
}

// The flag belongs to the button and the group settings to its parent panel; clicks is what a tap
// should do with them.
struct OffCase {
    const char* name;
    bool flag, groupInteractable, groupEnabled;
    bool clicks;
};

void PrintTo(const OffCase& c, std::ostream* os) { *os << c.name; }

class Interactable : public ::testing::TestWithParam<OffCase> {};

TEST_P(Interactable, DecidesWhetherATapClicks)
{
    const OffCase& c = GetParam();
    UiScene s;
    SceneObject* panel = s.AddBox("Panel", {0, 0, 400, 400});
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = c.groupInteractable;
    // A disabled group has no say: with interactable false it still leaves the button usable, as
    // the last case of the table shows.
    group->SetEnabled(c.groupEnabled);
    int clicks = 0;
    Button* b = s.AddButton("Btn", {0, 0, 200, 100}, &clicks, panel);
    b->interactable = c.flag;
    s.Frame();
    EXPECT_EQ(b->IsInteractable(), c.clicks);
    s.Tap({50, 50});
    EXPECT_EQ(clicks, c.clicks ? 1 : 0);
    // Press is the way to click from code. It obeys the same rule as a tap and reports whether it
    // clicked, so a usable button ends at 2 clicks and an unusable one stays at 0.
    EXPECT_EQ(b->Press(), c.clicks);
    EXPECT_EQ(clicks, c.clicks ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Flags, Interactable, ::testing::Values(
    OffCase{"On", true, true, true, true},
    OffCase{"FlagOff", false, true, true, false},
    OffCase{"GroupOff", true, false, true, false},
    OffCase{"DisabledGroupIgnored", true, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EventSystem, NonInteractableButtonStillSwallowsTheTap)
{
    Overlap s;
    // Being switched off does not take Front out of the raycast. It stays topmost at x 175, so
    // Back, which is also under the point, must not get the click.
    s.front->interactable = false;
    s.Frame();
    s.Tap({175, 50});
    EXPECT_EQ(s.frontClicks + s.backClicks, 0);
}

TEST(EventSystem, ClickNeedsReleaseOverTheSameButton)
{
    Overlap s;
    s.Frame();
    s.Down({50, 50});
    EXPECT_EQ(s.scene.System<EventSystem>().Pressed(), s.back);
    // The press belongs to Back, so letting go over Front clicks neither: Back was left and Front
    // was never pressed.
    s.Move({300, 50});
    s.Up({300, 50});   // released over Front
    EXPECT_EQ(s.backClicks + s.frontClicks, 0);
    s.Down({50, 50});
    s.Up({900, 900});  // released over nothing
    EXPECT_EQ(s.backClicks, 0);
    // What counts is where the pointer is let go. Straying off the button and coming back within
    // one press still clicks, and the press is forgotten afterwards.
    s.Down({50, 50});
    s.Move({900, 900});
    s.Move({60, 60});  // came back before letting go
    s.Up({60, 60});
    EXPECT_EQ(s.backClicks, 1);
    EXPECT_EQ(s.scene.System<EventSystem>().Pressed(), nullptr);
}

TEST(EventSystem, DownAndUpInOneFrameClicks)
{
    Overlap s;
    s.Frames(15);   // settled
    // Both events are waiting when the frame starts, so they must be handled one after the other.
    // Looking just at the pointer's state once a frame would find it up and miss the click.
    Input::FeedPointerDown({50, 50});
    Input::FeedPointerUp({50, 50});
    s.Frame();
    EXPECT_EQ(s.backClicks, 1);
}

TEST(EventSystem, PressLostWhenButtonHiddenOrTurnedOff)
{
    Overlap s;
    s.Frame();
    s.Down({50, 50});
    s.back->Object().SetActive(false);
    // A frame has to pass while the button is hidden, since that is when the press is dropped.
    // Showing it again before the release does not bring the press back.
    s.Frame();
    s.back->Object().SetActive(true);
    s.Up({50, 50});
    EXPECT_EQ(s.backClicks, 0);
    EXPECT_FALSE(s.back->IsPressed());

    s.Down({50, 50});
    // The same rule for a button that is switched off and on again while held down.
    s.back->interactable = false;
    s.Frame();
    s.back->interactable = true;
    s.Up({50, 50});
    EXPECT_EQ(s.backClicks, 0);
}

TEST(EventSystem, ButtonDestroyedWhilePressedIsForgotten)
{
    Overlap s;
    s.Frame();
    s.Down({50, 50});
    // The button goes away between press and release, so the stored press must be cleared rather
    // than followed to a dead object.
    s.scene.Destroy(&s.back->Object());
    s.Frame();
    s.Up({50, 50});   // must not touch the reaped button (ASan)
    EXPECT_EQ(s.scene.System<EventSystem>().Pressed(), nullptr);
}

TEST(EventSystem, ListenerMayDestroyItsOwnButtonAndAddListeners)
{
    UiScene s;
    int clicks = 0;
    Button* b = s.AddButton("Btn", {0, 0, 200, 100}, &clicks);
    // This runs after the listener from AddButton, which has already counted 1. The listener added
    // during the click must wait for a later one, or the total would be 101. Its own button is
    // destroyed while the listeners are still being called, so removal must not pull them away
    // underneath the call.
    b->onClick.AddListener([&] {
        b->onClick.AddListener([&] { clicks += 100; });   // joins from the next click on
        s.scene.Destroy(&b->Object());
    });
    s.Frame();
    s.Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(s.scene.FindPath("Btn"), nullptr);
}

TEST(EventSystem, ThrowingListenerIsLoggedAndTheOthersStillRun)
{
    UiScene s;
    Log::Capture log;
    int clicks = 0;
    Button* b = s.AddButton("Btn", {0, 0, 200, 100}, nullptr);
    // The throwing listener is added first, so the second one runs only if the exception is caught
    // around each listener and not around the whole round.
    b->onClick.AddListener([] { throw std::runtime_error("boom"); });
    b->onClick.AddListener([&] { ++clicks; });
    s.Frame();
    s.Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.Contains("boom"));
    // With the listeners gone a tap still reaches the button but changes nothing, so the count
    // stays at 1.
    b->onClick.RemoveAllListeners();
    s.Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

namespace {
// Asks for focus through WantsFocus and counts the calls, so that a repeated or missing
// notification shows up as a wrong number.
struct Field : Selectable {
    int focus = 0, blur = 0;
    bool WantsFocus() const override { return true; }
    void OnFocus() override { ++focus; }
    void OnBlur() override { ++blur; }
};
} // namespace

TEST(EventSystem, ClickFocusesAndPressElsewhereUnfocuses)
{
    UiScene s;
    int clicks = 0;
    SceneObject* fo = s.AddBox("Field", {0, 0, 400, 100});
    auto* field = fo->AddComponent<Field>();
    s.AddButton("Btn", {0, 500, 200, 100}, &clicks);
    s.Frame();
    auto& events = s.scene.System<EventSystem>();
    s.Tap({50, 50});
    EXPECT_EQ(events.Focused(), field);
    s.Tap({50, 50});   // clicking the focused field keeps it
    EXPECT_EQ(field->focus, 1);
    EXPECT_EQ(field->blur, 0);
    // Focus leaves on the press, before it is known whether a click will follow; the release
    // afterwards still clicks the button.
    s.Down({50, 550});  // the press alone takes focus away
    EXPECT_EQ(events.Focused(), nullptr);
    EXPECT_EQ(field->blur, 1);
    s.Up({50, 550});
    EXPECT_EQ(clicks, 1);

    s.Tap({50, 50});
    s.Tap({1500, 900}); // empty canvas
    EXPECT_EQ(field->blur, 2);
    s.Tap({50, 50});
    // Hiding the focused object takes focus away at once, without a frame. This is the third blur,
    // after the button press and the tap on the empty canvas.
    fo->SetActive(false);
    EXPECT_EQ(events.Focused(), nullptr);
    EXPECT_EQ(field->blur, 3);
}
