// A control that has just appeared, or just been uncovered, takes no press; a press on a
// control is taken, so the screen under it does not also act on it.
#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "tests/engine/ui_fixture.h"

using namespace engine;
using uitest::UiScene;

namespace {

constexpr Vec2 kPoint{50, 50};
constexpr int kDoubleTapFrames = 9;   // 150 ms between the two taps of a double tap
constexpr int kSettleFrames = 15;     // 250 ms

// A question's answer under an explanation's next button, at the same place: a click on one
// hides it and shows the other, as the quiz does.
struct Swap : UiScene {
    int answerClicks = 0, nextClicks = 0;
    Button* answer = AddButton("Answer", {0, 0, 200, 100}, &answerClicks);
    Button* next = AddButton("Next", {0, 0, 200, 100}, &nextClicks);

    Swap()
    {
        answer->onClick.AddListener([this] { next->Object().SetActive(true); });
        next->onClick.AddListener([this] { next->Object().SetActive(false); });
        next->Object().SetActive(false);
        Frames(kSettleFrames);
    }
};

} // namespace

TEST(Settle, ANewControlTakesNoPressUntilItHasBeenShownAWhile)
{
    UiScene s;
    int clicks = 0;
    s.AddButton("Btn", {0, 0, 200, 100}, &clicks);
    s.Frame();
    s.TapNow(kPoint);
    EXPECT_EQ(clicks, 0) << "tapped one frame after it appeared";
    s.Frames(kSettleFrames - 3);   // 250 ms after it appeared, counting the tap's two frames
    s.TapNow(kPoint);
    EXPECT_EQ(clicks, 1);
}

TEST(Settle, AControlFadingInTakesNoPressWhileStillFaint)
{
    UiScene s;
    int clicks = 0;
    Button* b = s.AddButton("Btn", {0, 0, 200, 100}, &clicks);
    auto* group = b->Object().AddComponent<CanvasGroup>();
    group->alpha = 0;
    s.Frames(60);   // a second on screen, but invisible
    s.TapNow(kPoint);
    EXPECT_EQ(clicks, 0) << "alpha 0";
    group->alpha = 0.4f;
    s.Frames(30);
    s.TapNow(kPoint);
    EXPECT_EQ(clicks, 0) << "alpha 0.4";
    group->alpha = 0.6f;
    s.Frame();
    s.TapNow(kPoint);
    EXPECT_EQ(clicks, 0) << "just became visible";
    s.Frames(kSettleFrames);
    s.TapNow(kPoint);
    EXPECT_EQ(clicks, 1);
}

TEST(Settle, ASecondTapDoesNotAnswerWhatTheFirstOneUncovered)
{
    Swap s;
    s.next->Object().SetActive(true);
    s.Frames(kSettleFrames);
    s.TapNow(kPoint);   // next: hides itself, the answer under it is uncovered
    ASSERT_EQ(s.nextClicks, 1);
    s.Frames(kDoubleTapFrames - 2);
    s.TapNow(kPoint);
    EXPECT_EQ(s.answerClicks, 0) << "the answer had been in view for 150 ms";
    s.Frames(kSettleFrames);
    s.TapNow(kPoint);
    EXPECT_EQ(s.answerClicks, 1);
}

TEST(Settle, ASecondTapDoesNotSkipWhatTheFirstOneOpened)
{
    Swap s;
    s.TapNow(kPoint);   // the answer opens the next button over itself
    ASSERT_EQ(s.answerClicks, 1);
    s.Frames(kDoubleTapFrames - 2);
    s.TapNow(kPoint);
    EXPECT_EQ(s.nextClicks, 0);
    EXPECT_TRUE(s.next->Object().ActiveSelf());
}

TEST(Settle, ALongIdleGapCountsAsShown)
{
    // The desktop loop sleeps while nothing changes: the settle time is game time since the
    // frame that showed the control, not frames seen since.
    UiScene s;
    int clicks = 0;
    s.AddButton("Btn", {0, 0, 200, 100}, &clicks);
    s.Frame();
    Time::BeginFrame(Time::Now() + 5.0);
    Input::FeedPointerDown(kPoint);
    s.scene.RunFrame();
    Input::BeginFrame();
    s.Up(kPoint);
    EXPECT_EQ(clicks, 1);
}

struct TakenCase {
    const char* name;
    bool button, interactable, settled;
    bool taken;
};

void PrintTo(const TakenCase& c, std::ostream* os) { *os << c.name; }

class Taken : public ::testing::TestWithParam<TakenCase> {};

TEST_P(Taken, APressOnAControlIsNotAFreeTouch)
{
    const TakenCase& c = GetParam();
    UiScene s;
    s.AddBox("Backdrop", {0, 0, 1920, 1080});   // a plain raycast target: the screen itself
    if (c.button) s.AddButton("Btn", {0, 0, 200, 100}, nullptr)->interactable = c.interactable;
    s.Frames(c.settled ? kSettleFrames : 1);
    Input::FeedPointerDown(kPoint);
    s.scene.System<EventSystem>().PreUpdate();
    const bool free = Input::FreeTouch();
    Input::BeginFrame();
    EXPECT_EQ(free, !c.taken);
}

INSTANTIATE_TEST_SUITE_P(Presses, Taken, ::testing::Values(
    TakenCase{"PlainScreen", false, true, true, false},
    TakenCase{"Button", true, true, true, true},
    TakenCase{"ButtonTurnedOff", true, false, true, true},
    TakenCase{"ButtonNotSettled", true, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Settle, ATouchWhereAControlJustVanishedIsNotFreeEither)
{
    Swap s;
    s.next->Object().SetActive(true);
    s.Frames(kSettleFrames);
    s.next->interactable = true;
    s.answer->Object().SetActive(false);   // nothing is left under the next button
    s.Frame();
    s.TapNow(kPoint);                      // next hides itself
    s.Frames(kDoubleTapFrames - 2);
    Input::FeedPointerDown(kPoint);
    s.scene.System<EventSystem>().PreUpdate();
    EXPECT_FALSE(Input::FreeTouch()) << "the second tap of a double tap on a vanished button";
    Input::BeginFrame();
}
