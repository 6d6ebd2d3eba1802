// The title screen through the harness: rates, the prompt's blink, the chapter select's fade,
// the chapter start overlay and the greeting bubble.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/shell_scene.h"
#include "app/game_scene.h"
#include "engine/core/calendar.h"
#include "engine/core/time.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "sound/option_manager.h"
#include "sound/sound_manager.h"
#include "effects/ruby_text.h"
#include "title/btn_main_title_hiyori_script.h"
#include "title/main_title.h"

using engine::testing::Harness;

namespace {

// Scene paths are resolved by name from the root, so renaming an object on the way breaks the
// tests that look it up.
constexpr const char* kStart = "MainTitleManager/MainTitlePanel/StartBtn";
constexpr const char* kSelect = "MainTitleManager/ChapterSelect";
constexpr const char* kChapter1 = "MainTitleManager/ChapterSelect/Viewport/List/Chapter1";
constexpr const char* kBubble = "MainTitleManager/MainTitlePanel/SpeechBubble";

// Both pointers are dereferenced unchecked, so a scene that has the title must be booted before
// this is called.
MainTitle& Title(Harness& game) { return *game.Find("MainTitleManager")->GetComponent<MainTitle>(); }

float SelectAlpha(Harness& game) { return game.Find(kSelect)->GetComponent<engine::CanvasGroup>()->alpha; }

float PromptAlpha(Harness& game)
{
    // The opacity is read from the button's first child, whatever its name, so another child
    // placed before the prompt would change what the blink test measures.
    return game.Find(kStart)->Child(0)->GetComponent<engine::CanvasGroup>()->alpha;
}

std::string RateLabel(int chapter)
{
    // Chapters count from 1 here, matching the object names Chapter1 to Chapter4.
    return std::string("MainTitleManager/ChapterSelect/Viewport/List/Chapter") + std::to_string(chapter) +
           "/Face/Rate";
}

} // namespace

// ---- success rates -------------------------------------------------------------------------

struct RateCase {
    // The stored count comes first and may exceed the total, and the total may be 0; both cases
    // are in the table below.
    int stored, total;
    const char* label;
};

class RateText : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateText, ShowsStoredCountAgainstTotal)
{
    const RateCase& c = GetParam();
    // The text comes from a static function of the two numbers, so these cases need no scene,
    // harness or store.
    EXPECT_EQ(MainTitle::QuizRateText(c.stored, c.total), c.label);
}

// The stored count alone picks the zero form: 0 of 0 takes it, while 5 of 0 keeps the ordinary
// form with a rate of 0. For 7 of 9 the exact rate is 77.7 and the label says 77.
INSTANTIATE_TEST_SUITE_P(Rates, RateText, ::testing::Values(
    RateCase{0, 4, " 0 / 4  <color=#ff0000>0 %</color>"},   // the zero form: leading space, "0 %"
    RateCase{3, 4, "3 / 4  <color=#ff0000>75%</color>"},
    RateCase{7, 9, "7 / 9  <color=#ff0000>77%</color>"},     // truncated, not rounded
    RateCase{5, 4, "5 / 4  <color=#ff0000>125%</color>"},    // above the total: not capped
    RateCase{5, 0, "5 / 0  <color=#ff0000>0%</color>"},      // no total: rate 0
    RateCase{0, 0, " 0 / 0  <color=#ff0000>0 %</color>"}));

TEST(TitleRates, LabelsReadTheStoredResultsAndLeaveTheLastOne)
{
    Harness game;
    // The results are stored before the boot because the labels are filled while the title starts;
    // a later write would not show until a reset.
    game.Store().SetInt("ChapterOneQuiz", 3);
    game.Store().SetInt("ChapterThreeQuiz", 5);
    game.Store().SetInt("ChapterFourQuiz", 2);   // never shown: the last label keeps its text
    game.Boot(shell::BuildShellScene);
    EXPECT_EQ(game.LabelText(RateLabel(1)), "3 / 4  <color=#ff0000>75%</color>");
    // Nothing was stored for chapter two, so its count reads as 0 and the label takes the zero
    // form.
    EXPECT_EQ(game.LabelText(RateLabel(2)), " 0 / 14  <color=#ff0000>0 %</color>");
    EXPECT_EQ(game.LabelText(RateLabel(3)), "5 / 5  <color=#ff0000>100%</color>");
    EXPECT_EQ(game.LabelText(RateLabel(4)), "자유 답변");
}

TEST(TitleRates, EveryResetReadsTheStoreAgain)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    game.Store().SetInt("ChapterOneQuiz", 4);
    // The label still shows the count from the boot: writing to the store does not refresh it,
    // only the reset on the next line does.
    EXPECT_EQ(game.LabelText(RateLabel(1)), " 0 / 4  <color=#ff0000>0 %</color>");
    Title(game).First_Script();
    EXPECT_EQ(game.LabelText(RateLabel(1)), "4 / 4  <color=#ff0000>100%</color>");
}

// ---- start-up and the prompt ---------------------------------------------------------------

TEST(TitleStart, ShowsTheTitleWithTheSelectHiddenAndTheTitleTheme)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    EXPECT_EQ(game.LabelText(std::string(kStart) + "/Prompt"), "터치하여 게임 시작");
    EXPECT_FALSE(game.Find(kSelect)->ActiveSelf());
    EXPECT_EQ(SelectAlpha(game), 0.0f);
    EXPECT_EQ(GameManager::ins->progress, GameManager::Progress::title);
    EXPECT_EQ(GameManager::ins->chapter, GameManager::Chapter::zero);
    auto* bgm = SoundManager::ins->soundController.bgm;
    // This has to stop the test when nothing plays, since the next line reads the clip's name
    // through the pointer.
    ASSERT_NE(bgm->PlayingClip(), nullptr);
    EXPECT_EQ(bgm->PlayingClip()->Name(), "music/bgm14.ogg");
    EXPECT_TRUE(bgm->IsPlaying());
    // The list is sized for its four chapters.
    EXPECT_EQ(game.Find("MainTitleManager/ChapterSelect/Viewport/List")->Transform().Size().y, 600.0f);
}

TEST(TitleStart, PromptBlinksAsATriangleWave)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    // 0.75 t ping-pongs between 0 and 1: up in 4/3 s, down in 4/3 s, sampled 15 times a second.
    // Between samples the loop may sleep, but never past the next one: a frame whose prompt
    // changed comes no earlier than the wake asked before it.
    float before = PromptAlpha(game);
    for (int i = 0; i < 240; ++i) {
        // The wake is read before the frame runs, because it is the one asked for by the previous
        // frame that the loop would have slept until.
        const double wake = game.GetScene().NextWake();
        game.RunFrames(1);
        // Time is first cut down to the last fifteenth of a second, then folded into a period of
        // 2. At 2.0 s the sample is 30 / 15 = 2.0, times 0.75 gives 1.5, which lies on the falling
        // half, so the expected opacity is 2 - 1.5 = 0.5.
        double t = std::fmod(0.75 * std::floor(engine::Time::Now() * 15.0) / 15.0, 2.0);
        float expected = float(t <= 1 ? t : 2 - t);
        ASSERT_NEAR(PromptAlpha(game), expected, 1e-4) << "at " << engine::Time::Now() << " s";
        // Only frames that changed the prompt are held to the wake; a frame that drew the same
        // opacity may come earlier without harm.
        if (PromptAlpha(game) != before) {
            ASSERT_LE(wake, engine::Time::Now()) << "slept past a sample";
        }
        before = PromptAlpha(game);
    }
}

// ---- chapter select -------------------------------------------------------------------------

TEST(ChapterSelect, FadesInOverOneSecondAndBlocksTheBackKeyMeanwhile)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    ASSERT_TRUE(game.Tap(kStart)) << game.LastError();
    MainTitle& title = Title(game);
    EXPECT_TRUE(game.Find(kSelect)->ActiveSelf());
    // The flag is set by the tap itself, before another frame is run, so input is already held off
    // when the fade begins.
    EXPECT_TRUE(title.isMoveing);
    EXPECT_FALSE(title.mainTitleController.mainTlteImageObj->ActiveSelf());
    EXPECT_EQ(game.LabelText(std::string(kStart) + "/Prompt"), "");
    // Half of the one-second fade: the opacity must lie strictly between its ends, which tells a
    // running fade from one that jumped or never began.
    game.RunSeconds(0.5);
    float mid = SelectAlpha(game);
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 1.0f);

    game.PressEscape();   // ignored while the fade runs
    EXPECT_FALSE(OptionManager::ins->option.mainObj->ActiveSelf());
    EXPECT_TRUE(game.Find(kSelect)->ActiveSelf());

    // The two halves add up to exactly one second, so the fade must be over here, with the flag
    // cleared and the opacity at exactly 1.
    game.RunSeconds(0.5);
    EXPECT_FALSE(title.isMoveing);
    EXPECT_EQ(SelectAlpha(game), 1.0f);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(game.Find(std::string("MainTitleManager/ChapterSelect/Viewport/List/Chapter") + std::to_string(i))
                        ->ActiveInHierarchy());
}

TEST(ChapterSelect, BackKeyFadesItOutAndBringsThePromptBack)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    ASSERT_TRUE(game.Tap(kStart)) << game.LastError();
    // Waits a little longer than the fade-in, because the back key is ignored while it runs and
    // the press below would do nothing.
    game.RunSeconds(1.1);
    game.PressEscape();
    MainTitle& title = Title(game);
    EXPECT_TRUE(title.isMoveing);
    EXPECT_FALSE(OptionManager::ins->option.mainObj->ActiveSelf()) << "the key closes the select, not opens options";
    // The checks at 0.9 s and 1.1 s bracket the one-second fade-out. The select must stay active
    // until the end, as an inactive object would vanish at once.
    game.RunSeconds(0.9);
    EXPECT_TRUE(game.Find(kSelect)->ActiveSelf()) << "still fading at 0.9 s";
    game.RunSeconds(0.2);
    EXPECT_FALSE(game.Find(kSelect)->ActiveSelf());
    EXPECT_EQ(SelectAlpha(game), 0.0f);
    EXPECT_FALSE(title.isMoveing);
    EXPECT_EQ(game.LabelText(std::string(kStart) + "/Prompt"), "터치하여 게임 시작");
    EXPECT_TRUE(title.mainTitleController.mainTlteImageObj->ActiveSelf());
}

// ---- starting a chapter ---------------------------------------------------------------------

TEST(ChapterStart, OverlayWaitsForAFreshTouchThenHoldsTheMessageOneSecond)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    ASSERT_TRUE(game.Tap(kStart)) << game.LastError();
    game.RunSeconds(1.1);
    ASSERT_TRUE(game.Tap(kChapter1)) << game.LastError();
    GameManager& gm = *GameManager::ins;
    EXPECT_EQ(gm.chapter, GameManager::Chapter::one);
    // The message is taken as the overlay's first child. The shell scene adds it inactive, so
    // finding it active below shows that starting the chapter turned it on.
    engine::SceneObject* message = gm.fadeout.fullScreen->Child(0);
    auto* fade = gm.fadeout.fullScreen->GetComponent<engine::Animator>();
    EXPECT_TRUE(message->ActiveSelf());
    // In the shell's test controller this flag drives the move to the closed state, so true means
    // the curtain is shut over the title and false lets it open.
    EXPECT_TRUE(fade->GetBool("isFadeOutClose"));
    EXPECT_FALSE(game.Find(kSelect)->ActiveSelf());
    EXPECT_EQ(SoundManager::ins->soundController.se->PlayingClip()->Name(), "sfx/se01.wav");

    game.RunSeconds(3.0);   // the tap that chose the chapter does not count
    EXPECT_NE(message->GetComponent<engine::Label>()->Text(), "게임이 곧 시작됩니다");
    // The text must change with this touch alone, with no time run in between. The one-second hold
    // is then bracketed by the checks at 0.9 s and 1.1 s.
    game.Touch();
    EXPECT_EQ(message->GetComponent<engine::Label>()->Text(), "게임이 곧 시작됩니다");
    game.RunSeconds(0.9);
    EXPECT_TRUE(message->ActiveSelf());
    game.RunSeconds(0.2);
    EXPECT_FALSE(message->ActiveSelf());
    EXPECT_FALSE(fade->GetBool("isFadeOutClose"));
    // Chapter one hands over to the prologue, which hides the title panel; that it is gone shows
    // the start ran through to the end.
    EXPECT_FALSE(game.Find("MainTitleManager/MainTitlePanel")->ActiveSelf());
}

TEST(ChapterStart, AfterAReturnTheSelectShowsAtOnce)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    ASSERT_TRUE(game.Tap(kStart)) << game.LastError();
    game.RunSeconds(1.1);
    ASSERT_TRUE(game.Tap(kChapter1)) << game.LastError();
    game.RunSeconds(0.5);   // the curtain closes
    game.Touch();
    // Runs past the message's one-second hold, so the chapter has really begun before the reset
    // brings the title back.
    game.RunSeconds(1.1);
    Title(game).First_Script();   // back to the title: the select's opacity stays 1
    game.RunFrames(1);
    EXPECT_TRUE(game.Find("MainTitleManager/MainTitlePanel/TitleImage")->ActiveInHierarchy());
    ASSERT_TRUE(game.Tap(kStart)) << game.LastError();
    // No time is run after the tap: with the opacity left at 1 the select is fully visible at
    // once, unlike the first opening, which fades up from 0.
    EXPECT_EQ(SelectAlpha(game), 1.0f);
}

TEST(ChapterStart, AChapterWithoutItsStoryGoesBackToTheTitleWithALogLine)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    // The start is called directly, without opening the select first. The shell scene holds only
    // the prologue as a lesson, so chapter three has nothing to hand over to.
    Title(game).Btn_ChapterThreeStart();
    game.RunSeconds(0.5);   // the curtain closes
    game.Touch();
    game.RunSeconds(1.1);
    EXPECT_TRUE(game.Logs().Contains("chapter 3 has no story yet"));
    // Chapter and progress must both return to their title values; a chapter left at three would
    // leave the game in a state that does not match the title on screen.
    EXPECT_EQ(GameManager::ins->chapter, GameManager::Chapter::zero);
    EXPECT_EQ(GameManager::ins->progress, GameManager::Progress::title);
    EXPECT_TRUE(game.Find("MainTitleManager/MainTitlePanel")->ActiveSelf());
}

// ---- the greeting bubble --------------------------------------------------------------------

TEST(TitleTalk, FiveLinesRepeatInOrderEveryFourSeconds)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    MainTitle& title = Title(game);
    const auto& c = title.mainTitleController;
    for (int step = 0; step < 7; ++step) {
        int n = step % 5;
        EXPECT_EQ(game.LabelText(std::string(kBubble) + "/Japanese"), c.jpnHiyoriString[n]) << "step " << step;
        EXPECT_EQ(game.LabelText(std::string(kBubble) + "/Korean"), c.korHiyoriString[n]) << "step " << step;
        game.RunSeconds(4.0);
    }
}

TEST(TitleTalk, ResetsDoNotPileUpTalks)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    MainTitle& title = Title(game);
    // Three resets at odd moments, as quiz replays and returns would cause.
    game.RunSeconds(1.0);
    title.First_Script();
    game.RunSeconds(1.5);
    title.First_Script();
    game.RunSeconds(0.5);
    title.First_Script();
    EXPECT_EQ(title.mainTitleController.scriptNum, 0);
    // One talk: the line changes once every 4 s, never faster.
    for (int expected = 0; expected < 4; ++expected) {
        game.RunSeconds(3.9);
        EXPECT_EQ(title.mainTitleController.scriptNum, expected) << "before the change " << expected;
        // The extra frame makes sure the 4 s mark is crossed. Each round thus runs one sixtieth of
        // a second long, and after three rounds the early check has moved only from 3.9 to about
        // 3.95 s, still before the change.
        game.RunSeconds(0.1 + 1.0 / 60);
        EXPECT_EQ(title.mainTitleController.scriptNum, expected + 1) << "after the change " << expected;
    }
}

TEST(TitleTalk, EndsWhenAChapterStarts)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    MainTitle& title = Title(game);
    // Only the chapter is set, without starting it, so the talk has to notice the change by
    // itself.
    GameManager::ins->chapter = GameManager::Chapter::two;
    // Long enough for two changes, at 4 s and 8 s: the first still happens and takes the number
    // from 0 to 1, the second must not.
    game.RunSeconds(8.5);
    EXPECT_EQ(title.mainTitleController.scriptNum, 1) << "one more change at most, then the talk ends";
}

TEST(TitleTalk, TappingTheBubbleTwiceShowsTheFirstLanguageAgain)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    engine::SceneObject* jp = game.Find(std::string(kBubble) + "/Japanese");
    engine::SceneObject* ko = game.Find(std::string(kBubble) + "/Korean");
    // The starting language is read rather than assumed, so the test holds whichever one the
    // bubble opens with.
    const bool firstJapanese = jp->ActiveSelf();
    EXPECT_NE(jp->ActiveSelf(), ko->ActiveSelf()) << "exactly one language shows";
    const int line = Title(game).mainTitleController.scriptNum;
    ASSERT_TRUE(game.Tap(std::string(kBubble) + "/Toggle")) << game.LastError();
    EXPECT_EQ(jp->ActiveSelf(), !firstJapanese);
    EXPECT_EQ(ko->ActiveSelf(), firstJapanese);
    ASSERT_TRUE(game.Tap(std::string(kBubble) + "/Toggle")) << game.LastError();
    EXPECT_EQ(jp->ActiveSelf(), firstJapanese);
    // Toggling swaps the language only; it must not move the talk on to another line.
    EXPECT_EQ(Title(game).mainTitleController.scriptNum, line);
    EXPECT_NE(GameManager::ins->chapter, GameManager::Chapter::one) << "the bubble tap does not start the game";
    EXPECT_FALSE(game.Find(kSelect)->ActiveSelf()) << "the tap landed on the bubble, not the start button";
}

TEST(TitleTalk, ReadingsOverKanjiComeBackAtOnceAfterJapaneseKoreanJapanese)
{
    Harness game;
    game.Boot(shell::BuildShellScene);
    const std::string toggle = std::string(kBubble) + "/Toggle";
    engine::SceneObject* jp = game.Find(std::string(kBubble) + "/Japanese");
    // The readings belong to the Japanese label, so it has to be the visible one before they can
    // be counted.
    if (!jp->ActiveSelf()) {
        ASSERT_TRUE(game.Tap(toggle)) << game.LastError();
    }
    auto* ruby = jp->GetComponent<ruby_text>();
    // Counts a reading only if its slot is filled, it is active along with its parents, and its
    // opacity is above 0; one that exists but is still transparent does not count.
    auto readingsShown = [&] {
        int n = 0;
        for (int i = 0; i < ruby->ruby_alot; ++i)
            if (engine::SceneObject* r = ruby->ruby_txt[size_t(i)])
                if (r->ActiveInHierarchy() && r->GetComponent<engine::CanvasGroup>()->alpha > 0) ++n;
        return n;
    };
    // The greeting on screen may have no kanji, so the talk is left to run until a line with
    // visible readings comes up.
    ASSERT_TRUE(game.RunUntil([&] { return readingsShown() > 0; }, 30)) << "a greeting with kanji comes up";
    const int before = readingsShown();
    // The line is kept so that a change of greeting during the taps is caught below; the two
    // counts can only be compared for the same text.
    const std::string line = game.LabelText(std::string(kBubble) + "/Japanese");
    ASSERT_TRUE(game.Tap(toggle)) << game.LastError();
    game.RunFrames(2);
    ASSERT_TRUE(game.Tap(toggle)) << game.LastError();
    // A single frame is all the readings get to return, which is what makes them come back at once
    // rather than fade in later.
    game.RunFrames(1);
    ASSERT_EQ(game.LabelText(std::string(kBubble) + "/Japanese"), line) << "still the same greeting";
    EXPECT_EQ(readingsShown(), before) << "the readings are back with the Japanese line";
}

// ---- the review count ----------------------------------------------------------------------

TEST(TitleReview, CountsTheKanaDueTodayAndHidesWhenNoneAre)
{
    Harness game;
    // The harness runs on a fixed day, so the stored days can be given relative to it and the
    // count does not depend on the real date.
    const int today = engine::testing::HarnessOptions::kFixedToday;
    game.Store().SetInt("KanaBox_か", 1);    // missed yesterday: due
    game.Store().SetInt("KanaSeen_か", today - 1);
    game.Store().SetInt("KanaBox_さ", 2);    // right two days ago: due
    game.Store().SetInt("KanaSeen_さ", today - 2);
    game.Store().SetInt("KanaBox_た", 3);    // right yesterday, box 3: in four days
    game.Store().SetInt("KanaSeen_た", today - 1);
    game.Boot(BuildGameScene);
    const char* count = "MainTitleManager/MainTitlePanel/ReviewCount";
    ASSERT_TRUE(game.Find(count)->ActiveInHierarchy());
    // Two of the three stored kana are due; the one in box 3 was seen only yesterday and is left
    // out.
    EXPECT_EQ(game.LabelText(count), "오늘 복습할 글자가 2개 있어요\n1장 '퀴즈 다시 풀기'에서 복습할 수 있어요");
    game.RunSeconds(1);
    game.Screenshot(std::string(HOMESTAY_BINARY_DIR) + "/shots/title_review_count.png");

    // Reviewed today: none due, the line goes.
    game.Store().SetInt("KanaSeen_か", today);
    game.Store().SetInt("KanaSeen_さ", today);
    // The count is taken again by the reset, so the stored days have to be written before it.
    Title(game).First_Script();
    EXPECT_FALSE(game.Find(count)->ActiveInHierarchy());
    // Days later the title counts again.
    engine::Calendar::SetToday(today + 4);
    // Four days on, the two kana reviewed on the fixed day are due again, and the one in box 3, by
    // now five days old, joins them, which makes three.
    Title(game).First_Script();
    // Only the start of the text is compared. The length is in bytes, so the cut falls right after
    // the expected Korean text and never inside a character.
    EXPECT_EQ(game.LabelText(count).substr(0, std::string("오늘 복습할 글자가 3개").size()), "오늘 복습할 글자가 3개");
}

TEST(TitleReview, ANewPlayerSeesNoReviewLine)
{
    Harness game;
    game.Boot(BuildGameScene);
    // With no kana stored at all the line must stay hidden: a kana never practised does not count
    // as due.
    EXPECT_FALSE(game.Find("MainTitleManager/MainTitlePanel/ReviewCount")->ActiveInHierarchy());
}
