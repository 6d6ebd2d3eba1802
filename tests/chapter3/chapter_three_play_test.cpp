// Chapter three as a player meets it, on the real game scene: the title, story 006 with its
// explanation panel, the sentence quiz (seeded, right and wrong answers), the fireworks,
// story 007 and the title with the new rate; the quiz replay to its end, twice; Escape in
// every phase; the check button and the drop-downs while an answer is shown; broken word
// lists. Screenshots go to shots/play_chapter3_*.png in the build tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "chapter3/chapter_three.h"
#include "chapter3/sentence_rules.h"
#include "engine/core/scene.h"
#include "engine/platform/prefs.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "quiz/quiz_manager.h"
#include "sound/option_manager.h"
#include "story/game_manager.h"
#include "story/reading_controls.h"
#include "title/main_title.h"

using engine::testing::Harness;
using C = ChapterThree::Condition;

namespace {

// Paths follow object names from the root of the scene, so renaming or moving one of these objects
// in the scene breaks the tests that tap or read it.
const char* const kStart = "MainTitleManager/MainTitlePanel/StartBtn";
const char* const kChapter3 = "MainTitleManager/ChapterSelect/Viewport/List/Chapter3";
const char* const kRate3 = "MainTitleManager/ChapterSelect/Viewport/List/Chapter3/Face/Rate";
const char* const kReplay3 = "MainTitleManager/ChapterSelect/Replay/ChapterThreePanel";
const char* const kCheck = "QuizManager/SentenceQuiz/CheckBtn";
const char* const kNext = "QuizManager/Explain/NextBtn";

// A null object counts as not shown. A check that something is hidden therefore also passes when
// the object does not exist.
bool Shown(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }

// Boots the real game scene for each test and drives it by taps, touches and simulated time. The
// helpers assert inside themselves, and a fatal assertion there returns from the helper alone, so
// the test body carries on after it.
class ChapterThreePlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        shots = std::string(HOMESTAY_BINARY_DIR) + "/shots";
        std::filesystem::create_directories(shots);
        // The scene has to be built before the three ins pointers are read, and the tests use
        // those pointers without further null checks.
        game.Boot(BuildGameScene);
        gm = GameManager::ins;
        q = QuizManager::ins;
        c3 = ChapterThree::ins;
        ASSERT_TRUE(gm && q && c3);
        ASSERT_TRUE(game.RunUntil([this] { return game.AnyLabelContains("터치하여 게임 시작"); }, 5));
    }

    void Shot(const std::string& name) { game.Screenshot(shots + "/play_chapter3_" + name + ".png"); }
    void TapOk(const std::string& path)
    {
        ASSERT_TRUE(game.Tap(path)) << game.LastError();
        // Gives the scene a frame to act on the tap before the caller looks at the result.
        game.RunFrames(1);
    }
    // The story takes touches only while isCanTouch is set. Returns false if that does not happen
    // within 10 seconds of game time.
    bool WaitTouchOpen() { return game.RunUntil([this] { return gm->isCanTouch; }, 10); }

    void OpenSelect()
    {
        TapOk(kStart);
        game.RunSeconds(1.2);
    }
    void StartChapterThree()
    {
        OpenSelect();
        TapOk(kChapter3);
        game.RunSeconds(0.5);
        // Choosing the chapter is not enough: the title waits for one more touch before the story
        // begins.
        game.Touch();
        game.RunSeconds(1.5);   // the curtain opens on the first line
    }
    // Jumps to the last line of the script on screen; the next touch ends it.
    void ToLastLine()
    {
        ASSERT_TRUE(WaitTouchOpen());
        // Sets the line counter directly, so the lines between are passed over along with their
        // cues. Tests that need those cues touch through the script line by line. The size is cast
        // to a signed type before 2 is taken off, which keeps a short script from wrapping round
        // to a huge number.
        gm->scriptData.scriptLineNum = int32_t(gm->scriptData.scriptString.size()) - 2;
        game.Touch();
        game.RunFrames(3);
    }
    bool QuizShown() const { return Shown(q->quizChapterThree.mainObj); }
    bool ExplainShown() const { return Shown(q->quiz.explain_Obj); }
    // The right or wrong mark is found by position, as the fourth child of the explanation. A
    // child inserted before it changes what the tests read.
    std::string ResultPicture() const { return q->quiz.explain_Obj->Child(3)->GetComponent<engine::Image>()->picture; }
    engine::Dropdown* First() const { return q->quizChapterThree.firstDropdown; }
    engine::Dropdown* Second() const { return q->quizChapterThree.secondDropdown; }

    // Picks an option the way a player does: open the list, tap the row.
    void Choose(engine::Dropdown* d, int index, const std::string& shotName = "")
    {
        game.RunSeconds(0.4);
        TapOk(d->Object().Path());
        ASSERT_TRUE(d->IsOpen());
        // The open list stays on the screen and clear of the question in the side text panel.
        const engine::Rect list = d->List()->Transform().WorldRect();
        // The question stands in the side text panel, index 1, so the list has to end above the
        // top of that panel.
        const engine::Rect question = gm->textPanelObj[1]->Transform().WorldRect();
        EXPECT_TRUE(list.x >= 0 && list.y >= 0 && list.x + list.w <= 1920 && list.Bottom() <= 1080);
        EXPECT_LE(list.Bottom(), question.y) << "the list covers the question";
        game.RunSeconds(0.4);
        if (!shotName.empty()) Shot(shotName);
        // Rows are named by their index, so option 2 is "Item 2".
        TapOk("QuizManager/Dropdown List/Item " + std::to_string(index));
        EXPECT_FALSE(d->IsOpen());
        EXPECT_EQ(d->Value(), index);
    }
    // Answers the question on screen, right or with a wrong place word, and waits for the
    // explanation.
    void Answer(bool right, const std::string& shotName = "")
    {
        // The selecter holds the index of the place word first and of the noun second. The same
        // indices address the option lists, so they are also the right choices in the drop-downs.
        const int place = q->quizChapterThree.questionSelecter[0];
        const int noun = q->quizChapterThree.questionSelecter[1];
        // Stepping on by one within the four options always lands on another word: 1 becomes 2 and
        // 3 wraps to 0. The noun is right in both cases, so a wrong answer is wrong by one word
        // only.
        Choose(First(), right ? place : (place + 1) % 4, shotName.empty() ? "" : shotName + "_open");
        Choose(Second(), noun);
        game.RunSeconds(0.4);
        TapOk(kCheck);
        ASSERT_TRUE(game.RunUntil([this] { return ExplainShown(); }, 2));
        game.RunSeconds(0.4);
        if (!shotName.empty()) Shot(shotName + "_explain");
    }
    void Next()
    {
        TapOk(kNext);
        game.RunFrames(2);
    }
    void EscapeToTitle()
    {
        // The way back has two steps: Escape opens the options, whose title button leads to an
        // exit question with a title button of its own. The paths are taken from the objects, so
        // they follow changes in the scene.
        game.PressEscape();
        game.RunFrames(2);
        OptionManager* om = OptionManager::ins;
        ASSERT_TRUE(Shown(om->option.mainObj));
        game.RunSeconds(0.4);
        TapOk(om->option.btn_backTitle->Object().Path());
        game.RunSeconds(0.4);
        TapOk(om->exit.btn_backTitle->Object().Path());
        game.RunFrames(2);
    }
    // What a clean title shows, and nothing of chapter three.
    void ExpectCleanTitle()
    {
        // Checks the state enums first and then what is visible, because a manager can be reset
        // while its panel stays on screen, or the other way round.
        EXPECT_EQ(gm->progress, GameManager::Progress::title);
        EXPECT_EQ(gm->chapter, GameManager::Chapter::zero);
        EXPECT_EQ(c3->condition, C::none);
        EXPECT_EQ(q->condition, QuizManager::Condition::none);
        EXPECT_FALSE(QuizShown());
        EXPECT_FALSE(ExplainShown());
        EXPECT_FALSE(Shown(c3->sentenceExplain.mainObj));
        EXPECT_FALSE(First()->IsOpen() || Second()->IsOpen());
        // The open list must be gone from the scene, not merely hidden.
        EXPECT_EQ(game.Find("QuizManager/Dropdown List"), nullptr);
        EXPECT_FALSE(Shown(gm->textPanelObj[0]) || Shown(gm->textPanelObj[1]));
        EXPECT_TRUE(Shown(game.Find("MainTitleManager/MainTitlePanel")));
        EXPECT_FALSE(Shown(q->quiz.quizCompleteTitle_Obj));
    }
    bool Logged(const std::string& line) const
    {
        const std::vector<std::string> lines = game.Logs().Lines();
        // Matches a whole line, not a part of one, among the lines the harness has gathered since
        // it was created.
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Counts the fireworks alive at this moment. They remove themselves, so the number launched
    // has to be gathered frame by frame.
    size_t Fireworks() const { return q->fireworkLayer->Children().size(); }

    // The fixed frame rate and seed make the timing and the drawn questions repeat from run to
    // run. Another seed may draw other questions, which is why the tests read the right answer
    // from the selecter.
    Harness game{engine::testing::HarnessOptions{.framesPerSecond = 60, .seed = 11}};
    GameManager* gm = nullptr;
    QuizManager* q = nullptr;
    ChapterThree* c3 = nullptr;
    std::string shots;
};

TEST_F(ChapterThreePlay, FromTheTitleThroughBothStoriesAndTheQuizBackToTheTitle)
{
    Shot("00_title");
    StartChapterThree();
    EXPECT_EQ(gm->chapter, GameManager::Chapter::three);
    EXPECT_EQ(c3->condition, C::story1);
    EXPECT_EQ(gm->ScriptName(), "006_Episode03-01");
    EXPECT_EQ(gm->background->picture, gm->backgroundSprite[3]) << "Hiyori's room";
    EXPECT_FALSE(Shown(game.Find("MainTitleManager/MainTitlePanel")));
    Shot("01_story1");

    // Every line of 006; the cues show and hide the panel's two sets.
    int lines = 0;
    bool sawFirst = false, sawSecond = false;
    // The cap of 80 stops the test if the script never leaves the first story; the check for at
    // least 40 lines afterwards catches a story that ends early.
    while (c3->condition == C::story1 && lines < 80) {
        ASSERT_TRUE(WaitTouchOpen());
        // The first field of a script line is its cue code, or nothing when no line is loaded.
        const std::string code = gm->scriptData.scriptLine.empty() ? "" : gm->scriptData.scriptLine[0];
        const ChapterThree::SentenceExplain& e = c3->sentenceExplain;
        // Cue 301 shows the first set of the panel and 302 swaps it for the second. Cues 310 and
        // 320 hide the whole panel.
        if (code == "301") {
            EXPECT_TRUE(Shown(e.mainObj) && Shown(e.firstExplainObj[0]) && !Shown(e.secondExplainObj[0]));
            EXPECT_EQ(e.explainText->Text(), ChapterThree::kFirstExplain);
            EXPECT_TRUE(Shown(gm->textPanelObj[1])) << "Hiyori beside the panel, the side text panel";
            game.RunSeconds(0.5);
            Shot("02_explain_places");
            sawFirst = true;
        } else if (code == "302") {
            EXPECT_TRUE(Shown(e.mainObj) && Shown(e.secondExplainObj[3]) && !Shown(e.firstExplainObj[0]));
            EXPECT_EQ(e.explainText->Text(), ChapterThree::kSecondExplain);
            game.RunSeconds(0.5);
            Shot("03_explain_nouns");
            sawSecond = true;
        } else if (code == "310" || code == "320") {
            EXPECT_FALSE(Shown(e.mainObj)) << "cue " << code;
        }
        game.Touch();
        game.RunFrames(2);
        ++lines;
    }
    EXPECT_TRUE(sawFirst && sawSecond);
    EXPECT_GE(lines, 40);

    // The quiz: five questions, numbered 1 to 5, none asked twice.
    ASSERT_EQ(c3->condition, C::quiz);
    ASSERT_TRUE(QuizShown());
    EXPECT_EQ(gm->progress, GameManager::Progress::quiz);
    EXPECT_EQ(q->condition, QuizManager::Condition::sentence);
    EXPECT_EQ(First()->options, c3->quizPlaceOneFirstJPN);
    EXPECT_EQ(Second()->options, c3->quizPlaceOneSecondJPN);
    // Three of the five are right, which gives the count, the stored rate and the fireworks
    // checked below.
    const bool rightAnswers[] = {true, false, true, true, false};
    std::vector<std::vector<int32_t>> asked;
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(QuizShown()) << "question " << n;
        EXPECT_EQ(q->quizChapterThree.mainTitleText->Text(), sentence::QuizTitle(n, 5));
        // Taken as a copy, because the next question overwrites the selecter and the pair is still
        // needed for the repeat check.
        const std::vector<int32_t> pair = q->quizChapterThree.questionSelecter;
        // Looks for the Korean sentence inside the side panel's text, since other words may stand
        // around it.
        EXPECT_NE(gm->scriptText[1]->Text().find(sentence::KoreanSentence(
                      c3->quizPlaceOneFirstKOR[size_t(pair[0])], c3->quizPlaceOneSecondKOR[size_t(pair[1])])),
                  std::string::npos)
            << gm->scriptText[1]->Text();
        // Compares the pair as a whole: the same place word may come back with another noun.
        EXPECT_TRUE(std::find(asked.begin(), asked.end(), pair) == asked.end()) << "question " << n << " repeats";
        asked.push_back(pair);
        if (n == 1) Shot("04_question");
        Answer(rightAnswers[n - 1], n == 1 ? "05_right" : n == 2 ? "06_wrong" : "");
        EXPECT_EQ(ResultPicture(), rightAnswers[n - 1] ? "ui/right_o.svg" : "ui/wrong_x.svg");
        const std::string right = "정답: <color=red>" + c3->quizPlaceOneFirstJPN[size_t(pair[0])] +
                                  "</color> + <color=red>" + c3->quizPlaceOneSecondJPN[size_t(pair[1])] + "</color>";
        EXPECT_NE(q->quiz.explainText->Text().find(right), std::string::npos) << q->quiz.explainText->Text();
        Next();
    }

    // The step after the fifth answer closes the quiz: fireworks, the result, the achievement.
    EXPECT_FALSE(QuizShown());
    EXPECT_TRUE(Shown(q->quiz.quizCompleteTitle_Obj));
    // The counts are kept by chapter from index 0, so chapter three is index 2.
    EXPECT_EQ(q->quiz.correctCount[2], 3);
    EXPECT_EQ(engine::Prefs::GetInt("ChapterThreeQuiz"), 3);
    EXPECT_TRUE(Logged("Chapter3 Complete"));
    EXPECT_FALSE(Logged("Chapter3 Replay Complete"));
    // Fireworks vanish by themselves: count each one as it is launched.
    size_t launched = Fireworks(), before = Fireworks();   // the first one goes up with the last step
    for (int frame = 0; frame < 60 * 9; ++frame) {
        game.RunFrames(1);
        // Only growth between two frames counts: going from 4 to 5 adds one launch, and falling
        // from 5 to 3 adds none.
        if (Fireworks() > before) launched += Fireworks() - before;
        before = Fireworks();
        if (frame == 60 * 3) Shot("08_fireworks");
    }
    EXPECT_EQ(launched, 12u) << "three right answers: 12 fireworks";

    // Story 007 behind the touch-to-continue overlay, then the title.
    ASSERT_TRUE(game.RunUntil([this] { return c3->condition == C::story2; }, 8));
    EXPECT_EQ(gm->ScriptName(), "007_Episode03-02");
    EXPECT_EQ(gm->progress, GameManager::Progress::play);
    game.RunSeconds(0.6);
    Shot("09_story2");
    lines = 0;
    while (gm->progress == GameManager::Progress::play && lines < 80) {
        ASSERT_TRUE(WaitTouchOpen());
        // The counter starts at 0, so these shots are named line4 and line23.
        if (lines == 3 || lines == 22) Shot("09_story2_line" + std::to_string(lines + 1));
        game.Touch();
        game.RunFrames(2);
        ++lines;
    }
    EXPECT_GE(lines, 40);
    game.RunFrames(2);
    ExpectCleanTitle();
    OpenSelect();
    // Three right answers of five are 60 percent, read from the stored result when the chapter
    // list opens.
    EXPECT_EQ(game.LabelText(kRate3), "3 / 5  <color=#ff0000>60%</color>");
    Shot("10_title_rate");
}

// Plays the replay from the title twice in one run of the game, first with all answers right and
// then with all wrong. The second pass shows whether the first left anything behind, in the
// options, the replay flag or the stored score.
TEST_F(ChapterThreePlay, ReplayedQuizRunsToItsEndTwiceWithTheOptionsAddedOnce)
{
    const int rightPerPass[] = {5, 0};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        OpenSelect();
        TapOk(kReplay3);
        EXPECT_EQ(gm->ScriptName(), "QuizMain");
        int lines = 0;
        while (!QuizShown() && lines < 60) {
            ASSERT_TRUE(WaitTouchOpen());
            game.Touch();
            game.RunFrames(2);
            ++lines;
        }
        ASSERT_TRUE(QuizShown());
        EXPECT_EQ(gm->progress, GameManager::Progress::quizReplay);
        // If each start of the quiz added the words again, the second pass would find eight.
        EXPECT_EQ(First()->options.size(), 4u) << "options are added once a run";
        EXPECT_EQ(Second()->options.size(), 4u);
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(q->quizChapterThree.mainTitleText->Text(), sentence::QuizTitle(n, 5));
            // With 5 right per pass the condition holds for questions 1 to 5; with 0 it holds for
            // none.
            Answer(n <= rightPerPass[pass]);
            Next();
            // Each step but the last brings up another question; the fifth closes the quiz.
            EXPECT_TRUE(n == 5 ? !QuizShown() : QuizShown()) << "question " << n;
        }
        EXPECT_TRUE(q->quiz.isReplay);
        // A replay overwrites the stored result even with a lower one: after the second pass it is
        // 0, not the earlier 5.
        EXPECT_EQ(engine::Prefs::GetInt("ChapterThreeQuiz"), rightPerPass[pass]);
        EXPECT_TRUE(Logged("Chapter3 Replay Complete"));
        EXPECT_FALSE(Logged("Chapter3 Complete"));
        ASSERT_TRUE(game.RunUntil([this] { return gm->progress == GameManager::Progress::title; }, 15));
        game.RunFrames(2);
        ExpectCleanTitle();
        EXPECT_FALSE(q->quiz.isReplay);
    }
    OpenSelect();
    // A rate of zero is written differently from the others, with a leading space and a space
    // before the percent sign. Compare "3 / 5" with "60%" in the first test.
    EXPECT_EQ(game.LabelText(kRate3), " 0 / 5  <color=#ff0000>0 %</color>");
}

// Escape opens the options; back to the title from each phase leaves nothing of chapter
// three on screen, and the chapter starts afresh.
enum class Phase { ExplainPanel, DropdownOpen, Explanation, Celebration, SecondStory };

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ChapterThreeEscape : public ChapterThreePlay, public ::testing::WithParamInterface<Phase> {};

TEST_P(ChapterThreeEscape, BackToTheTitleIsCleanAndTheChapterStartsAgain)
{
    StartChapterThree();
    const Phase phase = GetParam();
    // The explanation panel is opened by a cue in the middle of the script, so this phase has to
    // touch its way there. The other phases can jump to the end.
    if (phase == Phase::ExplainPanel) {
        // Up to the line with cue "301".
        while (!Shown(c3->sentenceExplain.mainObj)) {
            ASSERT_TRUE(WaitTouchOpen());
            game.Touch();
            game.RunFrames(2);
        }
    } else {
        ToLastLine();
        ASSERT_TRUE(game.RunUntil([this] { return QuizShown(); }, 3));
        if (phase == Phase::DropdownOpen) {
            game.RunSeconds(0.4);
            TapOk(First()->Object().Path());
            ASSERT_TRUE(First()->IsOpen());
        } else {
            Answer(true);
            if (phase != Phase::Explanation) {
                // Question 1 was answered just above, so four more remain. The step after the
                // fifth starts the celebration.
                for (int n = 2; n <= 5; ++n) {
                    Next();
                    Answer(true);
                }
                Next();
                ASSERT_TRUE(Shown(q->quiz.quizCompleteTitle_Obj));
                game.RunSeconds(1);
                if (phase == Phase::SecondStory) {
                    ASSERT_TRUE(game.RunUntil([this] { return c3->condition == C::story2; }, 12));
                    game.RunSeconds(1);
                }
            }
        }
    }
    EscapeToTitle();
    ExpectCleanTitle();
    // Taken right after the return and compared ten seconds later, so a celebration that went on
    // launching would show up as a changed count.
    const size_t fireworks = Fireworks();
    game.RunSeconds(10);
    EXPECT_EQ(gm->progress, GameManager::Progress::title) << "nothing left running takes the game off the title";
    EXPECT_EQ(Fireworks(), fireworks);
    EXPECT_FALSE(Shown(gm->fadeout.withoutScript->Child(0)));

    StartChapterThree();
    EXPECT_EQ(c3->condition, C::story1);
    EXPECT_EQ(gm->ScriptName(), "006_Episode03-01");
    // The counter stands at 1 on the first line, so a position left over from the earlier run
    // would be noticed.
    EXPECT_EQ(gm->scriptData.scriptLineNum, 1);
    EXPECT_FALSE(Shown(c3->sentenceExplain.mainObj));
    EXPECT_FALSE(QuizShown());
}

INSTANTIATE_TEST_SUITE_P(Phases, ChapterThreeEscape,
                         ::testing::Values(Phase::ExplainPanel, Phase::DropdownOpen, Phase::Explanation,
                                           Phase::Celebration, Phase::SecondStory));

TEST_F(ChapterThreePlay, WhileAnAnswerIsShownTheCheckJudgesOnceAndTheChoiceStays)
{
    StartChapterThree();
    ToLastLine();
    ASSERT_TRUE(game.RunUntil([this] { return QuizShown(); }, 3));
    // Sets the choices directly, without opening the lists, since only the judging matters here.
    First()->SetValue(q->quizChapterThree.questionSelecter[0]);
    Second()->SetValue(q->quizChapterThree.questionSelecter[1]);
    engine::Button* check = game.Find(kCheck)->GetComponent<engine::Button>();
    game.RunSeconds(0.4);
    First()->Show();   // a list left open when the answer is judged
    // Press acts on the button itself, so it works even with the open list on screen. No frame
    // runs between the two calls, and the second must be ignored: judging it as well would make
    // the count 2.
    check->Press();
    check->Press();   // a second tap of the same press
    game.RunFrames(2);
    EXPECT_EQ(q->quiz.correctCount[2], 1);
    EXPECT_EQ(engine::Prefs::GetInt("ChapterThreeQuiz"), 1);
    EXPECT_FALSE(First()->IsOpen()) << "the list closes when the explanation opens";
    EXPECT_FALSE(First()->IsInteractable());
    EXPECT_FALSE(Second()->IsInteractable());
    // Tap must report failure here, because the explanation lies over the drop-down.
    EXPECT_FALSE(game.Tap(First()->Object().Path())) << "the explanation covers the choice";
    // Leaving the explanation has to unlock both drop-downs, or the next question could not be
    // answered.
    Next();
    game.RunFrames(1);
    EXPECT_TRUE(First()->IsInteractable() && Second()->IsInteractable());
}

// One damaged word list: its name as the log line spells it, a member pointer saying which list of
// ChapterThree to replace, and the words to put there.
struct ListCase {
    const char* name;
    std::vector<std::string> ChapterThree::*list;
    std::vector<std::string> words;
};

class BrokenWordLists : public ChapterThreePlay, public ::testing::WithParamInterface<ListCase> {};

TEST_P(BrokenWordLists, SkipTheQuizToTheSecondStoryWithOneLogLine)
{
    const ListCase& c = GetParam();
    // Replaces the list after the scene is built but before the quiz starts, so the quiz meets the
    // damaged list when it opens.
    c3->*c.list = c.words;
    StartChapterThree();
    ToLastLine();
    game.RunFrames(3);
    EXPECT_FALSE(QuizShown());
    EXPECT_EQ(c3->condition, C::story2);
    EXPECT_EQ(gm->ScriptName(), "007_Episode03-02");
    const std::vector<std::string> logs = game.Logs().Lines();
    // rfind with position 0 tests whether the line starts with this text. The lines were copied
    // before the replay below, so they cover the chapter run alone.
    const long faults = std::count_if(logs.begin(), logs.end(), [&c](const std::string& l) {
        return l.rfind("ChapterThree: word list", 0) == 0 && l.find(c.name) != std::string::npos;
    });
    EXPECT_EQ(faults, 1);

    // And in a replay the quiz is left for the title.
    EscapeToTitle();
    OpenSelect();
    TapOk(kReplay3);
    // First lets the game run for up to 90 seconds without input. If it is still not at the title,
    // the lambda touches through the script and gives up once the story stops taking touches.
    ASSERT_TRUE(game.RunUntil([this] { return gm->progress == GameManager::Progress::title; }, 90) || [this] {
        while (gm->progress != GameManager::Progress::title && WaitTouchOpen()) {
            game.Touch();
            game.RunFrames(2);
        }
        return gm->progress == GameManager::Progress::title;
    }());
    ExpectCleanTitle();
}

// The damaged lists hold no words, one word and three words, where the quiz works with four.
INSTANTIATE_TEST_SUITE_P(Lists, BrokenWordLists, ::testing::Values(
    ListCase{"quizPlaceOneFirstJPN", &ChapterThree::quizPlaceOneFirstJPN, {}},
    ListCase{"quizPlaceOneSecondKOR", &ChapterThree::quizPlaceOneSecondKOR, {"책"}},
    ListCase{"quizPlaceOneFirstKOR", &ChapterThree::quizPlaceOneFirstKOR, {"여기", "거기", "저기"}}));

TEST_F(ChapterThreePlay, SkipLeavesForTheSecondStoryInTheChapterAndForTheTitleInAReplay)
{
    // Skips after one right answer, so the quiz has a score but no finish. The chapter then goes
    // on to its second story without completion line or result, while the same button in a replay
    // leads to the title.
    StartChapterThree();
    ToLastLine();
    ASSERT_TRUE(game.RunUntil([this] { return QuizShown(); }, 3));
    Answer(true);
    Next();
    game.RunSeconds(0.4);
    TapOk("QuizManager/SentenceQuiz/SkipBtn");
    game.RunFrames(2);
    EXPECT_FALSE(QuizShown());
    EXPECT_EQ(c3->condition, C::story2);
    EXPECT_EQ(gm->ScriptName(), "007_Episode03-02");
    EXPECT_EQ(gm->progress, GameManager::Progress::play);
    EXPECT_FALSE(Logged("Chapter3 Complete")) << "a skipped quiz earns nothing";
    EXPECT_FALSE(Shown(q->quiz.quizCompleteTitle_Obj));

    EscapeToTitle();
    OpenSelect();
    TapOk(kReplay3);
    while (!QuizShown()) {
        // This loop has no cap on lines; it ends with a failure if the script stops taking touches
        // before the quiz shows.
        ASSERT_TRUE(WaitTouchOpen());
        game.Touch();
        game.RunFrames(2);
    }
    game.RunSeconds(0.4);
    TapOk("QuizManager/SentenceQuiz/SkipBtn");
    game.RunFrames(2);
    ExpectCleanTitle();
    EXPECT_FALSE(Logged("Chapter3 Replay Complete"));
}

} // namespace

namespace {

// The sentence quiz's task stands in the side panel under Hiyori's plate: her name with her
// own reading (not the last speaker's), and the task inside the panel at every text size.
TEST_F(ChapterThreePlay, TheTaskFitsTheSidePanelUnderHiyorisPlateAtEveryTextSize)
{
    for (int size : StorySettings::kTextSizes) {
        SCOPED_TRACE(std::to_string(size) + " %");
        // The size is set before the replay starts, so the task is laid out at that size when the
        // quiz opens.
        gm->readingControls->SetTextSize(size);
        OpenSelect();
        TapOk(kReplay3);
        int lines = 0;
        while (!QuizShown() && lines < 60) {
            ASSERT_TRUE(WaitTouchOpen());
            game.Touch();
            game.RunFrames(2);
            ++lines;
        }
        ASSERT_TRUE(QuizShown());
        game.RunFrames(2);
        engine::SceneObject* plate = gm->charaNameObj[1];
        engine::Label* name = plate->Child(0)->GetComponent<engine::Label>();
        EXPECT_EQ(name->Text(), "히요리");
        // The reading is a label of its own, the first child of the name label.
        EXPECT_EQ(name->Object().Child(0)->GetComponent<engine::Label>()->Text(), "ひより");
        engine::Label* task = gm->scriptText[1];
        const engine::Rect panel = gm->textPanelObj[1]->Transform().WorldRect();
        const std::vector<engine::Vertex>& quads = task->GlyphQuads();
        // Without this check a task with no glyphs would pass, since the loop below would not run.
        ASSERT_FALSE(quads.empty());
        // Every glyph has six vertices, so the loop goes glyph by glyph and its condition ensures
        // a full six. The vertex at offset 2 must stay more than 8 units above the lower edge of
        // the panel.
        for (size_t v = 0; v + 5 < quads.size(); v += 6)
            EXPECT_LT(quads[v + 2].position.y, panel.Bottom() - 8) << "the task runs out of the panel";
        if (size == 130) Shot("task_130");
        gm->mainTitle->First_Script();   // the title reset, as the quiz's skip does in a replay
        game.RunFrames(1);
        // The next size starts from the title again, so the loop waits until the title takes a
        // touch.
        ASSERT_TRUE(game.RunUntil([this] { return game.AnyLabelContains("터치하여 게임 시작"); }, 10));
    }
}

} // namespace
