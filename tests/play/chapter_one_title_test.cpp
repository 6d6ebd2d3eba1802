// Every way back to the title from every phase of chapter one leaves a clean title: no lesson
// panel over it, no lesson button or leftover task that still acts, and chapter one starts again
// from its first line. The lessons' buttons act only while their lesson runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "engine/core/scene.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "lessons/prologue.h"
#include "quiz/quiz_manager.h"
#include "sound/option_manager.h"
#include "story/game_manager.h"

using engine::testing::Harness;
using P = Prologue::Progress;

namespace {

// These are scene object paths, resolved by the harness only when a tap happens, so renaming an
// object in the scene still compiles and shows up as a failed tap.
const char* const kStart = "MainTitleManager/MainTitlePanel/StartBtn";
const char* const kChapter1 = "MainTitleManager/ChapterSelect/Viewport/List/Chapter1";
const char* const kLesson1Next = "Lessons/FifthyUmObj/NextBtn";
const char* const kLesson2Next = "Lessons/FifthUm_MainObj/NextBtn";

// Boots the real game scene for each test and offers a ladder of steps: ToQuiz calls
// ToThirdScript, which calls ToLessonTwo, then ToLessonOne, then StartChapterOne. Every rung
// therefore has to begin on the title with the chapter select closed. DialogToTitle leads back
// there and ExpectCleanTitle checks the result.
class ChapterOneTitle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ins pointers are read only after Boot has built the scene. If one is null, the
        // ASSERT below fails inside SetUp and gtest skips the test body.
        game.Boot(BuildGameScene);
        gm = GameManager::ins;
        p = Prologue::ins;
        q = QuizManager::ins;
        om = OptionManager::ins;
        ASSERT_TRUE(gm && p && q && om);
        ASSERT_TRUE(game.RunUntil([this] { return game.AnyLabelContains("터치하여 게임 시작"); }, 5));
    }

    // A failing ASSERT returns from this helper alone, not from its caller. The phase loop asks
    // HasFatalFailure for that reason.
    void TapOk(const std::string& path) { ASSERT_TRUE(game.Tap(path)) << game.LastError(); }
    bool WaitTouchOpen() { return game.RunUntil([this] { return gm->isCanTouch; }, 10); }

    // The waits between the taps let each screen change finish before the next input. The last
    // touch starts the script, and the closing assert proves that the chapter is in story1 and not
    // still on the select.
    void StartChapterOne()
    {
        TapOk(kStart);
        game.RunSeconds(1.2);
        TapOk(kChapter1);
        game.RunSeconds(0.5);
        game.Touch();
        game.RunSeconds(1.5);
        ASSERT_EQ(p->progress, P::story1);
    }
    // Jumps to the last line of the script on screen; the next touch ends it.
    void EndScript(P during)
    {
        // Touch input must be open first, because isCanTouch is false while a line is still typing
        // and the touch below has to count as "next line".
        ASSERT_TRUE(WaitTouchOpen());
        // For a script of 50 entries this sets the line number to 48. The size is cast to a signed
        // type before 2 is taken off, so a very short script gives a negative number and not a
        // huge unsigned one.
        gm->scriptData.scriptLineNum = int32_t(gm->scriptData.scriptString.size()) - 2;
        game.Touch();
        // Two outcomes end the wait: progress moves off the given stage, or hasNextEpisode is
        // raised while progress stays put. If the stage was already different on entry the wait
        // succeeds at once, so callers assert the stage they expect afterwards.
        ASSERT_TRUE(game.RunUntil([this, during] { return p->progress != during || p->hasNextEpisode; }, 5));
    }
    void ToLessonOne()
    {
        StartChapterOne();
        EndScript(P::story1);
        ASSERT_EQ(p->progress, P::study1);
        game.RunSeconds(1);
    }
    // Lesson one's next button does not load the second script directly. It first waits for a
    // touch, so the path is button, touch, then the whole of story2.
    void ToLessonTwo()
    {
        ToLessonOne();
        TapOk(kLesson1Next);
        game.RunSeconds(0.6);
        game.Touch();   // the touch-to-continue wait
        game.RunSeconds(0.6);
        EndScript(P::story2);
        ASSERT_EQ(p->progress, P::study2);
    }
    void ToThirdScript()
    {
        ToLessonTwo();
        game.RunSeconds(3);
        TapOk(kLesson2Next);
        // This stage is recognised by hasNextEpisode, not by a progress value.
        ASSERT_TRUE(p->hasNextEpisode);
        game.RunSeconds(0.5);
    }
    void ToQuiz()
    {
        ToThirdScript();
        ASSERT_TRUE(WaitTouchOpen());
        // Repeats the jump from EndScript but waits for the quiz panel instead. hasNextEpisode was
        // already raised on leaving lesson two, so EndScript's own condition could be met before
        // the quiz has opened.
        gm->scriptData.scriptLineNum = int32_t(gm->scriptData.scriptString.size()) - 2;
        game.Touch();
        ASSERT_TRUE(game.RunUntil([this] { return q->quiz.normalQuiz_Obj->ActiveInHierarchy(); }, 5));
        game.RunSeconds(0.5);
    }
    void TapAnswer(int i) { TapOk("QuizManager/NormalQuiz/AnswerBtn" + std::to_string(i)); }

    // Escape opens the option dialog, its back button opens the exit question, and that dialog's
    // button confirms. Only two frames run afterwards, so the checks see the title right after the
    // return, before leftover tasks have had time to finish by themselves.
    void DialogToTitle()
    {
        game.PressEscape();
        game.RunFrames(2);
        ASSERT_TRUE(om->option.mainObj->ActiveInHierarchy());
        TapOk(om->option.btn_backTitle->Object().Path());
        TapOk(om->exit.btn_backTitle->Object().Path());
        game.RunFrames(2);
    }

    // Checks in three passes: the state right after the return, then the lessons' next steps
    // called directly, then three seconds of running time. It ends by opening and closing the
    // chapter select, which leaves the title ready for the next phase.
    void ExpectCleanTitle(const std::string& phase)
    {
        SCOPED_TRACE(phase);
        EXPECT_EQ(gm->chapter, GameManager::Chapter::zero);
        EXPECT_EQ(gm->progress, GameManager::Progress::title);
        EXPECT_EQ(p->progress, P::none);
        EXPECT_FALSE(p->hasNextEpisode);
        EXPECT_FALSE(p->FifthyUmObj->ActiveInHierarchy()) << "lesson one's panel over the title";
        EXPECT_FALSE(p->aiueo.FifthUm_MainObj->ActiveInHierarchy()) << "lesson two's panel over the title";
        EXPECT_FALSE(q->quiz.normalQuiz_Obj->ActiveSelf());
        EXPECT_FALSE(q->quiz.explain_Obj->ActiveSelf());
        EXPECT_FALSE(q->quiz.quizCompleteTitle_Obj->ActiveSelf());
        EXPECT_FALSE(gm->textPanelObj[0]->ActiveSelf());
        EXPECT_FALSE(gm->textPanelObj[1]->ActiveSelf());
        EXPECT_TRUE(gm->hiyori_Obj->ActiveSelf());
        EXPECT_FALSE(om->option.mainObj->ActiveSelf());
        EXPECT_FALSE(om->exit.mainObj->ActiveSelf());
        // The lessons' next steps do nothing from here: no script is loaded behind the title.
        p->Btn_50umNextFlow();
        p->Btn_5AlphabetNextFlow();
        p->Btn_Alphabet_5NextPrevious(false);
        // The first script's name is expected even when the phase had gone on to a later script,
        // so the return itself must put the script back.
        EXPECT_EQ(gm->ScriptName(), "001_Prologue");
        EXPECT_FALSE(p->hasNextEpisode);
        EXPECT_EQ(p->progress, P::none);
        // Nothing left running changes the title or leads out of it.
        const std::string text = gm->scriptText[0]->Text();
        // The text is copied before this wait and compared after it, so a typing task that
        // outlived the return shows up as a difference.
        game.RunSeconds(3);
        EXPECT_EQ(gm->chapter, GameManager::Chapter::zero);
        EXPECT_FALSE(p->FifthyUmObj->ActiveInHierarchy());
        EXPECT_FALSE(q->quiz.normalQuiz_Obj->ActiveSelf());
        EXPECT_EQ(gm->scriptText[0]->Text(), text) << "a reading still typing into the hidden panel";
        EXPECT_TRUE(game.Tap(kStart)) << "the start area is reachable: " << game.LastError();
        game.RunSeconds(1.2);
        game.PressEscape();   // close the select again
        game.RunSeconds(1.2);
    }

    // A fixed frame rate and seed make each run take the same steps. At 60 frames per second,
    // RunFrames(3) covers 0.05 seconds.
    Harness game{engine::testing::HarnessOptions{.framesPerSecond = 60, .seed = 7}};
    GameManager* gm = nullptr;
    Prologue* p = nullptr;
    QuizManager* q = nullptr;
    OptionManager* om = nullptr;
};

TEST_F(ChapterOneTitle, EveryPhaseGoesBackToACleanTitleAndTheChapterStartsFromItsFirstLine)
{
    // One way into a phase. reach starts from the title and may fail through an ASSERT, which ends
    // only the lambda.
    struct Phase {
        const char* name;
        std::function<void()> reach;
    };
    const std::vector<Phase> phases{
        {"arrival, a line typing", [this] { StartChapterOne(); }},
        {"lesson one", [this] { ToLessonOne(); }},
        {"lesson one, a reading typing", [this] {
             ToLessonOne();
             TapOk(p->alphabet.hiragana_Obj[0]->Path());
             // Three frames are enough to start the reading but not to finish it. The assert keeps
             // this phase distinct from plain "lesson one" should typing ever become faster.
             game.RunFrames(3);
             ASSERT_FALSE(gm->isCanTouch) << "still typing";
         }},
        {"touch-to-continue wait", [this] {
             ToLessonOne();
             TapOk(kLesson1Next);
             // Stops before any touch, so the return happens while the wait is still pending.
             game.RunFrames(5);
         }},
        {"second script", [this] {
             ToLessonOne();
             TapOk(kLesson1Next);
             game.RunSeconds(0.6);
             game.Touch();
             game.RunSeconds(1);
         }},
        {"lesson two, a row fading in", [this] { ToLessonTwo(); game.RunSeconds(0.4); }},
        {"third script", [this] { ToThirdScript(); }},
        {"quiz question", [this] { ToQuiz(); }},
        {"quiz explanation", [this] {
             ToQuiz();
             TapAnswer(0);
             game.RunSeconds(0.3);
         }},
    };
    // All phases share one booted game, so anything a phase leaves behind also disturbs the ones
    // after it.
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        phase.reach();
        if (HasFatalFailure()) return;
        DialogToTitle();
        if (HasFatalFailure()) return;
        ExpectCleanTitle(phase.name);
    }
    // Then chapter one plays from its first line.
    StartChapterOne();
    EXPECT_EQ(gm->ScriptName(), "001_Prologue");
    // The line number is 1 while the first line is on screen, since no further touch has been
    // made.
    EXPECT_EQ(gm->scriptData.scriptLineNum, 1);
    EXPECT_EQ(gm->background->picture, gm->backgroundSprite[0]);
    EndScript(P::story1);
    EXPECT_EQ(p->progress, P::study1) << "lesson one follows the arrival, not the quiz";
}

// Covers both ways out of the celebration: cut short through the dialog, then left to run until it
// returns to the title by itself.
TEST_F(ChapterOneTitle, TheQuizEndAndItsCelebrationLeaveACleanTitle)
{
    ToQuiz();
    for (int question = 0; question < 4; ++question) {
        ASSERT_TRUE(game.RunUntil([this] { return q->quiz.normalQuiz_Obj->ActiveInHierarchy(); }, 5));
        // Questions 0 to 3 get buttons 0 to 3. Whether an answer is right does not matter here,
        // because every answer must open the explanation.
        TapAnswer(question % 4);
        ASSERT_TRUE(game.RunUntil([this] { return q->quiz.explain_Obj->ActiveInHierarchy(); }, 5));
        TapOk("QuizManager/Explain/NextBtn");
    }
    ASSERT_TRUE(q->quiz.quizCompleteTitle_Obj->ActiveSelf()) << "the celebration";
    game.RunSeconds(1);
    DialogToTitle();   // in the middle of the fireworks
    ExpectCleanTitle("celebration, back through the dialog");

    ToQuiz();
    for (int question = 0; question < 4; ++question) {
        ASSERT_TRUE(game.RunUntil([this] { return q->quiz.normalQuiz_Obj->ActiveInHierarchy(); }, 5));
        TapAnswer(0);
        ASSERT_TRUE(game.RunUntil([this] { return q->quiz.explain_Obj->ActiveInHierarchy(); }, 5));
        TapOk("QuizManager/Explain/NextBtn");
    }
    // The limit is larger than elsewhere because the whole celebration has to play out without
    // input.
    ASSERT_TRUE(game.RunUntil([this] { return gm->chapter == GameManager::Chapter::zero; }, 30));
    game.RunFrames(2);
    ExpectCleanTitle("quiz end");
}

TEST_F(ChapterOneTitle, KanaTapsKeepOneListOfKanaButtons)
{
    ToLessonOne();
    std::vector<size_t> sizes;
    for (int tap = 0; tap < 3; ++tap) {
        ASSERT_TRUE(WaitTouchOpen());
        game.RunSeconds(0.3);
        TapOk(p->alphabet.hiragana_Obj[size_t(tap)]->Path());
        // If each tap appended to the list instead of rebuilding it, a first size of 10 would be
        // followed by 20 and 30.
        sizes.push_back(q->quiz.alphabetBtn.size());
    }
    // Without this check, three empty lists would pass the two comparisons below.
    EXPECT_GT(sizes[0], 0u);
    EXPECT_EQ(sizes[1], sizes[0]);
    EXPECT_EQ(sizes[2], sizes[0]);
}

} // namespace
