/*
 * Builds a small screen with a dropdown and plays taps on it, then looks at the list objects, the
 * caption and the recorded change events. Opening the dropdown creates a "Dropdown List" under the
 * screen, with a row for each option, and a blocker that catches taps elsewhere. Picking a row,
 * tapping outside, tapping the dropdown again or hiding the screen takes the list away. Another
 * button lies partly beneath the open list, to show that a tap meant for the list does not get
 * through.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/font.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "tests/engine/ui_fixture.h"

using namespace engine;
using uitest::UiScene;

namespace {

// A screen with a dropdown of three places and a button beside it.
struct DropdownScene : UiScene {
    SceneObject* screen;
    Dropdown* dropdown;
    Label* caption;
    int otherClicks = 0;
    std::vector<int> changes;

    // The top edge can be chosen so that a test can place the dropdown too low for its list to
    // open downwards.
    explicit DropdownScene(float top = 100)
    {
        Scene::BuildScope build(scene);
        screen = scene.CreateObject("Quiz");
        screen->Transform().Stretch();
        SceneObject* d = scene.CreateObject("FirstDropdown", screen);
        d->Transform().TopLeft(600, top, 400, 80);
        d->AddComponent<Image>();
        dropdown = d->AddComponent<Dropdown>();
        dropdown->options = {"학교", "駅で", "公園 <color=red>へ</color>"};
        SceneObject* c = scene.CreateObject("Caption", d);
        c->Transform().Stretch(20, 0, 20, 0);
        caption = c->AddComponent<Label>();
        caption->raycastTarget = false;
        dropdown->captionText = caption;
        // The listener holds this, so the scene must stay at one address for as long as the
        // dropdown can fire.
        dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
        // Covers y 300 to 380, while the list opened from the default place covers y 180 to 388
        // over the same x range.
        AddButton("Other", {600, 300, 400, 80}, &otherClicks, screen);   // under where the list opens
    }
    // The centre is 600 + 400 / 2 across and half of the height of 80 down. The y comes from the
    // live rectangle, so it holds for any top.
    Vec2 DropdownCentre() const { return {800, dropdown->Object().Transform().WorldRect().y + 40}; }
    // Rows exist just while the list is open. Without one the rectangle is empty and the result is
    // (0, 0), so a tap there would miss the list instead of crashing the test.
    Vec2 RowCentre(int i) const
    {
        SceneObject* row = scene.FindPath("Quiz/Dropdown List/Item " + std::to_string(i));
        Rect r = row ? row->Transform().WorldRect() : Rect{};
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
};

} // namespace

TEST(Dropdown, StartsShowingTheChosenOption)
{
    // The caption needs fonts for its text; stopping here shows the font problem itself rather
    // than a puzzling failure later on.
    ASSERT_TRUE(Fonts::Ready()) << Fonts::Problem();
    DropdownScene s;
    s.Frame();
    EXPECT_EQ(s.caption->Text(), "학교");
    EXPECT_FALSE(s.dropdown->IsOpen());
}

TEST(Dropdown, ClickOpensTheListBelowWithTheChosenRowMarked)
{
    DropdownScene s;
    s.dropdown->SetValueWithoutNotify(1);
    s.Frame();
    s.Tap(s.DropdownCentre());
    ASSERT_TRUE(s.dropdown->IsOpen());
    SceneObject* list = s.scene.FindPath("Quiz/Dropdown List");
    ASSERT_EQ(list, s.dropdown->List());
    Rect r = list->Transform().WorldRect();
    // The list starts at the dropdown's lower edge, 100 + 80 = 180, and is as wide as the
    // dropdown. Three rows of 64 plus 16 make it 208 high.
    EXPECT_EQ(r, (Rect{600, 180, 400, 3 * 64 + 16}));
    ASSERT_EQ(list->ChildCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        SceneObject* row = list->Child(size_t(i));
        EXPECT_EQ(row->Name(), "Item " + std::to_string(i));
        EXPECT_EQ(row->Transform().WorldRect().h, 64);
        EXPECT_EQ(row->GetComponent<Image>()->color, i == 1 ? s.dropdown->chosenRowColor : s.dropdown->rowColor);
        Label* text = row->FindPath("Label")->GetComponent<Label>();
        EXPECT_EQ(text->Text(), s.dropdown->options[size_t(i)]);
        EXPECT_EQ(text->fontSize, 40);
    }
}

TEST(Dropdown, ClickOnARowPicksItAndCloses)
{
    DropdownScene s;
    s.Frame();
    s.Tap(s.DropdownCentre());
    s.Tap(s.RowCentre(2));   // the row lies over the Other button: the row wins
    EXPECT_FALSE(s.dropdown->IsOpen());
    // The list must be gone from path lookups right after the tap, while the blocker is checked
    // after one more frame.
    EXPECT_EQ(s.scene.FindPath("Quiz/Dropdown List"), nullptr);
    EXPECT_EQ(s.dropdown->Value(), 2);
    EXPECT_EQ(s.caption->Text(), "公園 <color=red>へ</color>");
    EXPECT_EQ(s.changes, std::vector<int>{2});
    EXPECT_EQ(s.otherClicks, 0);
    s.Frame();
    EXPECT_EQ(s.scene.FindPath("Quiz/Dropdown Blocker"), nullptr);

    s.Tap(s.DropdownCentre());
    s.Tap(s.RowCentre(2));   // the same choice again: closes, no change
    EXPECT_EQ(s.changes.size(), 1u);
}

TEST(Dropdown, ClickOutsideClosesAndReachesNothingBelow)
{
    DropdownScene s;
    s.Frame();
    s.Tap(s.DropdownCentre());
    s.Tap({800, 800});       // empty canvas
    EXPECT_FALSE(s.dropdown->IsOpen());
    s.Tap(s.DropdownCentre());
    // Level with Other but right of its edge at x 1000, so this tap meets neither the list nor the
    // button.
    s.Tap({1500, 340});      // beside the list, level with the Other button
    EXPECT_FALSE(s.dropdown->IsOpen());
    s.Tap(s.DropdownCentre());
    s.Tap(s.DropdownCentre());   // the dropdown itself toggles it shut
    EXPECT_FALSE(s.dropdown->IsOpen());
    EXPECT_EQ(s.otherClicks, 0);
    EXPECT_TRUE(s.changes.empty());
    s.Tap({800, 340});       // closed: the button works again
    EXPECT_EQ(s.otherClicks, 1);
}

TEST(Dropdown, OpensAboveWhenThereIsNoRoomBelow)
{
    // The dropdown reaches from 950 to 1030, and a list of 208 below it would run to 1238. It
    // opens upwards instead, its bottom edge on the dropdown's top edge.
    DropdownScene s(950);
    s.Frame();
    s.Tap(s.DropdownCentre());
    ASSERT_TRUE(s.dropdown->IsOpen());
    Rect r = s.dropdown->List()->Transform().WorldRect();
    EXPECT_EQ(r.Bottom(), 950);
}

TEST(Dropdown, HidingTheScreenClosesTheList)
{
    DropdownScene s;
    s.Frame();
    s.Tap(s.DropdownCentre());
    s.screen->SetActive(false);
    // Closed at once, with no frame in between. Showing the screen again must not bring the old
    // list back.
    EXPECT_FALSE(s.dropdown->IsOpen());
    s.screen->SetActive(true);
    s.Frame();
    EXPECT_EQ(s.scene.FindPath("Quiz/Dropdown List"), nullptr);
}

TEST(Dropdown, ValueIsClampedAndCaptionFollowsOptions)
{
    DropdownScene s;
    s.Frame();
    // Three options allow 0 to 2, so 7 becomes 2 and -1 becomes 0. Listeners receive the clamped
    // value, not the one passed in.
    s.dropdown->SetValue(7);
    EXPECT_EQ(s.dropdown->Value(), 2);
    s.dropdown->SetValue(-1);
    EXPECT_EQ(s.dropdown->Value(), 0);
    EXPECT_EQ(s.changes, (std::vector<int>{2, 0}));
    s.dropdown->options = {"砂糖   ", "塩"};
    s.dropdown->SetValueWithoutNotify(1);
    EXPECT_EQ(s.caption->Text(), "塩");
    // Changing the options directly is followed by an explicit refresh, which must cope with a
    // value that no longer points at any option and show an empty caption.
    s.dropdown->options.clear();
    s.dropdown->RefreshShownValue();
    EXPECT_EQ(s.caption->Text(), "");
    s.Tap(s.DropdownCentre());   // an empty list opens and closes without harm
    s.Tap({100, 1000});
    EXPECT_FALSE(s.dropdown->IsOpen());
}
