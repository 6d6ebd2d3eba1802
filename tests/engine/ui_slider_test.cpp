/*
 * Drives one slider with pointer, keys and direct calls, and checks its value, its layout and what
 * its listeners hear. Each test builds its own scene, sets the slider up, then runs a frame or
 * feeds input before it reads anything back. SliderScene collects the notified values in changes,
 * so a test can tell a silent change from an announced one. KeySliderScene adds two neighbours for
 * the key focus to move to, and its FocusSlider has to come before the key presses a test
 * measures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/slider.h"
#include "tests/engine/ui_fixture.h"

using namespace engine;
using uitest::UiScene;

namespace {

// A 400 px track from x 100 to 500, with a fill and a handle inside it.
struct SliderScene : UiScene {
    Slider* slider;
    SceneObject* fill;
    SceneObject* handle;
    std::vector<float> changes;

    explicit SliderScene(float lo = 0, float hi = 1, bool whole = false)
    {
        Scene::BuildScope build(scene);
        SceneObject* track = AddBox("Volume", {100, 100, 400, 40});
        fill = AddBox("Fill", {0, 0, 0, 40}, track);
        handle = AddBox("Handle", {0, 0, 40, 40}, track);
        // The fill is laid over the track, so it is taken out of pointer hits.
        fill->GetComponent<Graphic>()->raycastTarget = false;
        slider = track->AddComponent<Slider>();
        slider->minValue = lo;
        slider->maxValue = hi;
        slider->wholeNumbers = whole;
        slider->fillRect = fill;
        slider->handleRect = handle;
        // The listener holds this scene's address, so the fixture must not be copied or moved once
        // built.
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
};

} // namespace

struct DragCase {
    const char* name;
    float lo, hi;
    bool whole;
    float pressX, dragX;   // canvas x of the press and of the drag that follows
    float afterPress, afterDrag;
};

// gtest finds this through the argument's namespace, so it stands beside DragCase; a failure then
// shows the case name rather than raw bytes.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class SliderDrag : public ::testing::TestWithParam<DragCase> {};

// The value follows x alone: lo + (x - 100) / 400 * (hi - lo), clamped to the range. Letting go
// where the drag ended must leave the value as it was.
TEST_P(SliderDrag, PressAndDragSetTheValue)
{
    const DragCase& c = GetParam();
    SliderScene s(c.lo, c.hi, c.whole);
    s.Frame();
    s.Down({c.pressX, 120});
    EXPECT_NEAR(s.slider->Value(), c.afterPress, 1e-4f);
    s.Move({c.dragX, 400});   // off the track vertically: the drag still belongs to the slider
    EXPECT_NEAR(s.slider->Value(), c.afterDrag, 1e-4f);
    s.Up({c.dragX, 400});
    EXPECT_NEAR(s.slider->Value(), c.afterDrag, 1e-4f);
}

// OtherRange: x 200 is a quarter of the track, so 10 + 0.25 * 20 = 15; x 250 gives 10 + 0.375 * 20
// = 17.5.
INSTANTIATE_TEST_SUITE_P(Values, SliderDrag, ::testing::Values(
    DragCase{"Middle", 0, 1, false, 300, 400, 0.5f, 0.75f},
    DragCase{"PastTheEndsClamps", 0, 1, false, 120, 900, 0.05f, 1.0f},
    DragCase{"BeforeTheStartClamps", 0, 1, false, 480, -50, 0.95f, 0.0f},
    DragCase{"OtherRange", 10, 30, false, 200, 250, 15.0f, 17.5f},
    DragCase{"WholeNumbersRound", 0, 4, true, 230, 260, 1.0f, 2.0f},   // 1.3 -> 1, 1.6 -> 2
    DragCase{"WholeNumbersEnds", 0, 4, true, 100, 500, 0.0f, 4.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// A silent set still has to move the visuals by the next frame: 0.25 of 400 px is 100, so the fill
// is 100 wide and the handle stands at 100 + 100.
TEST(Slider, FillAndHandleFollowTheValue)
{
    SliderScene s;
    s.slider->SetValueWithoutNotify(0.25f);
    s.Frame();
    EXPECT_EQ(s.handle->Transform().WorldPosition().x, 200);   // pivot at 1/4 of the track
    Rect fill = s.fill->Transform().WorldRect();
    EXPECT_EQ(fill.x, 100);
    EXPECT_EQ(fill.w, 100);
    EXPECT_TRUE(s.changes.empty());
}

// Four calls give two notifications: the repeat of 0.3 is silent, 7 is stored and announced as 1,
// and NaN neither changes the value nor reaches the listeners.
TEST(Slider, SetValueNotifiesOnlyOnChange)
{
    SliderScene s;
    s.Frame();
    s.slider->SetValue(0.3f);
    s.slider->SetValue(0.3f);
    s.slider->SetValue(7.0f);   // clamped to 1
    s.slider->SetValue(std::nanf(""));
    EXPECT_EQ(s.changes, (std::vector<float>{0.3f, 1.0f}));
    EXPECT_EQ(s.slider->Value(), 1.0f);
    s.slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(s.changes.size(), 2u);
}

// Writing maxValue is a plain field write; the frame after it brings 8 down to 5 and tells the
// listeners.
TEST(Slider, NarrowedRangeClampsOnTheNextFrame)
{
    SliderScene s(0, 10);
    s.slider->SetValue(8);
    s.Frame();
    s.slider->maxValue = 5;
    s.Frame();
    EXPECT_EQ(s.slider->Value(), 5);
    EXPECT_EQ(s.changes.back(), 5);
}

// On an enabled slider this press would give 0.75 and the drag 0.875.
TEST(Slider, DisabledSliderIgnoresThePointer)
{
    SliderScene s;
    s.slider->interactable = false;
    s.Frame();
    s.Down({400, 120});
    s.Move({450, 120});
    s.Up({450, 120});
    EXPECT_EQ(s.slider->Value(), 0);
    EXPECT_TRUE(s.changes.empty());
}

namespace {

// The slider beside a button on its right and one under it, as a volume row stands in a dialog.
struct KeySliderScene : SliderScene {
    Button* right;
    Button* below;
    int rightClicks = 0, belowClicks = 0;
    KeySliderScene()
    {
        right = AddButton("Plus", {560, 100, 80, 40}, &rightClicks);
        below = AddButton("Below", {100, 300, 400, 80}, &belowClicks);
    }
    // One press lasts one frame: the release is fed after it, so a repeated key counts as a new
    // press. Inside this struct Key names the method, hence the full engine::Key for the type.
    void Key(engine::Key k)
    {
        Input::FeedKeyDown(k);
        Frame();
        Input::FeedKeyUp(k);
    }
    // A touch leaves the key focus on the slider; the first arrow only brings its ring up.
    void FocusSlider(float value)
    {
        Frames(20);
        Tap({300, 120});
        Key(engine::Key::Up);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(scene.System<EventSystem>().KeyFocus(), slider);
        slider->SetValueWithoutNotify(value);
        // The tap at x 300 has already set the value; clearing here leaves the steps alone in the
        // record.
        changes.clear();
    }
};

struct KeyStepCase {
    const char* name;
    float start;
    std::vector<engine::Key> keys;
    float after;
};

void PrintTo(const KeyStepCase& c, std::ostream* os) { *os << c.name; }

} // namespace

class SliderKeys : public ::testing::TestWithParam<KeyStepCase> {};

TEST_P(SliderKeys, LeftAndRightStepTheFocusedSlider)
{
    const KeyStepCase& c = GetParam();
    KeySliderScene s;
    s.FocusSlider(c.start);
    for (engine::Key k : c.keys) s.Key(k);
    EXPECT_NEAR(s.slider->Value(), c.after, 1e-5f);
    EXPECT_EQ(s.scene.System<EventSystem>().KeyFocus(), s.slider) << "the arrows stay the slider's";
    EXPECT_EQ(s.rightClicks + s.belowClicks, 0);
    // A case that ends where it began may have announced nothing, so there is no last change to
    // read.
    if (c.after != c.start) {
        ASSERT_FALSE(s.changes.empty()) << "a step tells the listeners as a drag does";
        EXPECT_NEAR(s.changes.back(), c.after, 1e-5f);
    }
}

using K = engine::Key;
// Marks lie 0.05 apart on this 0 to 1 slider. From 0.33 a step lands on the neighbouring mark,
// 0.35 or 0.30, not on 0.38 or 0.28. ThereAndBack runs 0.35, 0.40, 0.35.
INSTANTIATE_TEST_SUITE_P(Steps, SliderKeys, ::testing::Values(
    KeyStepCase{"RightFromAMark", 0.3f, {K::Right}, 0.35f},
    KeyStepCase{"LeftFromAMark", 0.3f, {K::Left}, 0.25f},
    KeyStepCase{"OffTheGridRightGoesToTheNextMark", 0.33f, {K::Right}, 0.35f},
    KeyStepCase{"OffTheGridLeftGoesToTheMarkUnder", 0.33f, {K::Left}, 0.30f},
    KeyStepCase{"ThereAndBack", 0.3f, {K::Right, K::Right, K::Left}, 0.35f},
    KeyStepCase{"HeldAtTheTopStays", 0.95f, {K::Right, K::Right, K::Right}, 1.0f},
    KeyStepCase{"HeldAtTheBottomStays", 0.05f, {K::Left, K::Left}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Slider, UpAndDownStillMoveTheFocusOff)
{
    KeySliderScene s;
    s.FocusSlider(0.5f);
    s.Key(engine::Key::Down);
    EXPECT_EQ(s.scene.System<EventSystem>().KeyFocus(), s.below);
    EXPECT_EQ(s.slider->Value(), 0.5f);
}

TEST(Slider, WithoutAKeyStepTheArrowsMoveTheFocus)
{
    KeySliderScene s;
    s.slider->keyStep = 0;
    s.FocusSlider(0.5f);
    s.Key(engine::Key::Right);
    EXPECT_EQ(s.scene.System<EventSystem>().KeyFocus(), s.right);
    EXPECT_EQ(s.slider->Value(), 0.5f);
}

// Disabled after it has the focus, so the refusal comes from the slider's state and not from a
// lack of focus.
TEST(Slider, ADisabledSliderTakesNoStep)
{
    KeySliderScene s;
    s.FocusSlider(0.5f);
    s.slider->interactable = false;
    s.Key(engine::Key::Left);
    EXPECT_EQ(s.slider->Value(), 0.5f);
}
