// Chapter two as a player meets it, on the real game scene: from the title through
// "004_Episode02", the crossword (seeded; some answers right, some wrong), "005_Episode02-01",
// the normal quiz and the fireworks back to the title with the crossword's rate, chapter one's
// stored rate untouched; the crossword replayed from the chapter select to its end; and the
// chapter played twice in one run. Screenshots go to shots/play_chapter2_*.png in the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "crossword/chapter_two.h"
#include "crossword/crossword_data.h"
#include "crossword/word_puzzle_manager.h"
#include "engine/core/scene.h"
#include "engine/platform/prefs.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "quiz/quiz_manager.h"
#include "sound/option_manager.h"
#include "story/game_manager.h"

using engine::testing::Harness;
using C2 = ChapterTwo::Condition;

namespace {

const char* const kStart = "MainTitleManager/MainTitlePanel/StartBtn";
const char* const kChapter2 = "MainTitleManager/ChapterSelect/Viewport/List/Chapter2";
// The rate labels sit inside the chapter buttons, so they are read only after the start button has
// opened the select.
const char* const kRate1 = "MainTitleManager/ChapterSelect/Viewport/List/Chapter1/Face/Rate";
const char* const kRate2 = "MainTitleManager/ChapterSelect/Viewport/List/Chapter2/Face/Rate";
const char* const kNext = "QuizManager/Explain/NextBtn";

// Where each question's number stands in the shipped number grid.
const CrosswordCell kNumberCell[kCrosswordQuestions] = {
    {0, 0}, {1, 12}, {2, 0}, {3, 10}, {5, 4}, {5, 10}, {1, 0}, {2, 2}, {2, 5}, {1, 7}, {1, 10}, {3, 11}, {0, 12}, {1, 13},
};

// Drives chapter two on the real scene through taps and touches, and reads the managers directly
// to check the outcome. StartChapterTwo, ReadWhile, AnswerCrossword and CelebrateUntil are chained
// in that order to move through the stages, and each one expects the stage before it to have been
// reached.
class ChapterTwoPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // HOMESTAY_BINARY_DIR is a macro that has to be supplied by the build. create_directories
        // accepts a folder that already exists, so repeated runs reuse it and overwrite the
        // pictures.
        shots = std::string(HOMESTAY_BINARY_DIR) + "/shots";
        std::filesystem::create_directories(shots);
        // Stored before Boot so that the scene starts with a known chapter one score. Later checks
        // for 3 and for "3 / 4" with 75% depend on this value.
        game.Store().SetInt("ChapterOneQuiz", 3);
        game.Boot(BuildGameScene);
        gm = GameManager::ins;
        q = QuizManager::ins;
        c2 = ChapterTwo::ins;
        wpm = WordPuzzleManager::ins;
        ASSERT_TRUE(gm && q && c2 && wpm);
        ASSERT_TRUE(game.RunUntil([this] { return game.AnyLabelContains("터치하여 게임 시작"); }, 5));
    }

    void Shot(const std::string& name) { game.Screenshot(shots + "/play_chapter2_" + name + ".png"); }
    void TapOk(const std::string& path)
    {
        ASSERT_TRUE(game.Tap(path)) << game.LastError();
        // One frame lets the tap take effect before the caller looks at the result.
        game.RunFrames(1);
    }
    bool WaitTouchOpen()
    {
        return game.RunUntil([this] { return gm->isCanTouch; }, 10);
    }
    // Touches through the loaded script while the stage stays `during`; returns lines read.
    int ReadWhile(C2 during, const std::string& shotPrefix = "")
    {
        int lines = 0;
        // The loop stops when the stage changes, when play ends, when touch input does not open in
        // time, or after 90 touches. The cap keeps a stuck script from hanging the test, but a
        // story that needs more than 90 touches would be cut off by it too.
        while (c2->condition == during && gm->progress == GameManager::Progress::play && lines < 90) {
            if (!WaitTouchOpen()) break;
            // lines counts the touches already made, so the picture taken at lines == 1 shows the
            // second line and is named "_line2".
            if (!shotPrefix.empty() && (lines == 1 || lines == 15 || lines == 20 || lines == 40))
                Shot(shotPrefix + "_line" + std::to_string(lines + 1));
            game.Touch();
            game.RunFrames(2);
            ++lines;
        }
        return lines;
    }
    // Ends with the first line on screen and no line read yet, which the touch count compared with
    // the script size relies on. The title must be showing with the select closed.
    void StartChapterTwo()
    {
        TapOk(kStart);
        game.RunSeconds(1.2);
        TapOk(kChapter2);
        game.RunSeconds(0.5);
        game.Touch();
        game.RunSeconds(1.5);   // the curtain opens on the first line
    }

    // Row and column are joined without padding, so {3, 10} becomes "Cell3_10".
    std::string CellPath(CrosswordCell c) const
    {
        return "QuizManager/CrossWord/Grid/Cell" + std::to_string(c.row) + "_" + std::to_string(c.column);
    }
    // The letter is the label on the cell button's first child. A cell that is not yet revealed
    // gives an empty text.
    std::string CellLetter(CrosswordCell c) const
    {
        return wpm->btnBlock[size_t(c.row)][size_t(c.column)]->Child(0)->GetComponent<engine::Label>()->Text();
    }
    engine::Color LetterColor(CrosswordCell c) const
    {
        return wpm->btnBlock[size_t(c.row)][size_t(c.column)]->Child(0)->GetComponent<engine::Label>()->color;
    }
    bool CellTappable(CrosswordCell c) const
    {
        return wpm->btnBlock[size_t(c.row)][size_t(c.column)]->GetComponent<engine::Button>()->interactable;
    }
    // The answer button showing the right choice (or, with right false, one that does not).
    std::string ChoicePath(int question, bool right) const
    {
        // Questions are numbered from 1 and the table from 0, so question 3 reads row 2. Column 1
        // of that row is the text the right button must show.
        const std::string& answer = wpm->wordText.chapterTwoExplainText[size_t(question - 1)][1];
        for (size_t i = 0; i < wpm->btnAnswer.size(); ++i) {
            const std::string caption = wpm->btnAnswer[i]->Child(0)->GetComponent<engine::Label>()->Text();
            // Comparing the match with right serves both cases: with right true the first button
            // whose caption equals the answer is returned, with right false the first whose
            // caption differs. If no button fits, the result is empty and AnswerCrossword fails on
            // it.
            if ((caption == answer) == right) return "QuizManager/CrossWord/Answers/AnswerBtn" + std::to_string(i);
        }
        return "";
    }
    // Selects the question on its numbered cell, answers it and closes the explanation.
    void AnswerCrossword(int question, bool right, const std::string& shotName = "")
    {
        // Question 11, for example, reads entry 10 and taps row 1, column 10.
        TapOk(CellPath(kNumberCell[question - 1]));
        game.RunSeconds(0.3);
        // A cell can belong to two words, as row 3, column 10 does for questions 4 and 11. This
        // confirms that the tap chose the intended one before its answer is looked up.
        ASSERT_EQ(wpm->questionNum, question);
        if (!shotName.empty()) Shot(shotName + "_clue");
        const std::string path = ChoicePath(question, right);
        ASSERT_FALSE(path.empty());
        TapOk(path);
        // The explanation opens on the answer itself, and the next button below closes it. For the
        // last open question that same button ends the crossword, so fireworks must be counted
        // from before this call.
        ASSERT_TRUE(q->quiz.explain_Obj->ActiveSelf());
        game.RunSeconds(0.3);
        if (!shotName.empty()) Shot(shotName + "_explain");
        TapOk(kNext);
        game.RunSeconds(0.3);
    }
    // Counts the fireworks cloned from now on (the celebration launches its first one in the
    // step that starts it).
    void CountFireworks()
    {
        // Keeps the original template so that it can be put back. Calling this again before
        // CelebrateUntil has restored it would make real point at counting, and the wrapper would
        // then call itself without end.
        real = q->fireworkYellowParticle;
        launched = 0;
        // Counts the launch and then builds the real firework, so the celebration looks and runs
        // as usual while it is measured.
        counting = [this](engine::SceneObject& root) {
            ++launched;
            (*real)(root);
        };
        q->fireworkYellowParticle = &counting;
    }
    // Runs until `done`, then gives back the fireworks counted.
    int CelebrateUntil(const std::function<bool()>& done, const std::string& shotName = "")
    {
        // At 60 frames per second this allows 1200 frames, or 20 seconds. done is asked before
        // every frame, so an already finished celebration runs no frame at all. Running out of
        // time is not reported here, so callers check the state they waited for.
        for (int i = 0; i < 60 * 20 && !done(); ++i) {
            game.RunFrames(1);
            // At i == 90 the 91st frame has just run, about 1.5 seconds into the celebration.
            if (i == 90 && !shotName.empty()) Shot(shotName);
        }
        // real stays null until CountFireworks has been called, so tests that only wait leave the
        // template alone and ignore the returned count.
        if (real) q->fireworkYellowParticle = real;
        return launched;
    }
    // Touches through the introduction until progress leaves play. The chapter's stage is of no
    // use here, because ReadWhile needs a stage to hold on to and the replay is told apart by
    // gm->progress instead.
    void ReadReplayIntro()
    {
        int lines = 0;
        while (gm->progress == GameManager::Progress::play && lines < 80) {
            if (!WaitTouchOpen()) break;
            game.Touch();
            game.RunFrames(2);
            ++lines;
        }
    }
    // Escape, then back to the title through the option dialog and its question.
    void EscapeToTitle()
    {
        game.PressEscape();
        game.RunFrames(2);
        OptionManager* om = OptionManager::ins;
        ASSERT_TRUE(om->option.mainObj->ActiveInHierarchy());
        // Each dialog gets 0.4 seconds to settle before its button is tapped.
        game.RunSeconds(0.4);
        TapOk(om->option.btn_backTitle->Object().Path());
        game.RunSeconds(0.4);
        TapOk(om->exit.btn_backTitle->Object().Path());
        game.RunFrames(2);
    }
    // What a clean title looks like after chapter two.
    void ExpectCleanTitle()
    {
        EXPECT_EQ(gm->chapter, GameManager::Chapter::zero);
        EXPECT_EQ(gm->progress, GameManager::Progress::title);
        EXPECT_EQ(c2->condition, C2::none);
        EXPECT_EQ(c2->normalQuiz.questionAnswerCounter, 0);
        EXPECT_FALSE(q->quiz.crosswordQuiz_Obj->ActiveSelf());
        EXPECT_FALSE(wpm->btnAnswerPanel->ActiveSelf());
        EXPECT_FALSE(q->quiz.normalQuiz_Obj->ActiveSelf());
        EXPECT_FALSE(q->quiz.explain_Obj->ActiveSelf());
        EXPECT_FALSE(gm->textPanelObj[0]->ActiveSelf());
        EXPECT_FALSE(gm->textPanelObj[1]->ActiveSelf());
        EXPECT_TRUE(gm->hiyori_Obj->ActiveSelf());
        EXPECT_EQ(gm->scriptText[1]->fontSize, 44) << "the story's label has its own size back";
        EXPECT_TRUE(game.Find("MainTitleManager/MainTitlePanel")->ActiveInHierarchy());
        EXPECT_FALSE(q->quiz.quizCompleteTitle_Obj->ActiveSelf());
        EXPECT_EQ(q->condition, QuizManager::Condition::none);
    }

    Harness game{engine::testing::HarnessOptions{.framesPerSecond = 60, .seed = 7}};
    GameManager* gm = nullptr;
    QuizManager* q = nullptr;
    ChapterTwo* c2 = nullptr;
    WordPuzzleManager* wpm = nullptr;
    std::string shots;
    // State for counting fireworks: the original template, the wrapper that stands in for it, and
    // the number launched. counting is a member because the quiz manager holds its address while
    // the celebration runs.
    const engine::Template* real = nullptr;
    engine::Template counting;
    int launched = 0;
};

// Plays the whole chapter once in order. The crossword score travels from the answers through the
// firework count and the stored value to the rate shown on the title, and is checked at each stop.
TEST_F(ChapterTwoPlay, FromTheTitleThroughBothStoriesTheCrosswordAndTheNormalQuizBackToTheTitle)
{
    StartChapterTwo();
    ASSERT_EQ(c2->condition, C2::story1);
    EXPECT_EQ(gm->ScriptName(), "004_Episode02");
    EXPECT_FALSE(game.Find("MainTitleManager/MainTitlePanel")->ActiveInHierarchy());
    Shot("00_first_line");
    const int lines1 = ReadWhile(C2::story1, "01_story1");
    // The script holds two entries more than the touches it takes, so one of 42 entries is read
    // with 40 touches.
    EXPECT_EQ(lines1, int(gm->scriptData.scriptString.size()) - 2) << "one touch a line, the last one ends it";

    // The crossword: a fresh grid, the clue panel beside it.
    ASSERT_EQ(c2->condition, C2::quiz);
    ASSERT_EQ(q->condition, QuizManager::Condition::crossword);
    game.RunSeconds(0.5);
    ASSERT_TRUE(q->quiz.crosswordQuiz_Obj->ActiveInHierarchy());
    EXPECT_FALSE(gm->hiyori_Obj->ActiveSelf());
    EXPECT_TRUE(gm->textPanelObj[1]->ActiveSelf()) << "the clue panel";
    EXPECT_FALSE(wpm->subScriptNamePanel->ActiveSelf());
    EXPECT_EQ(wpm->PlayableCount(), 14);
    Shot("02_grid");

    // Right for the odd questions, wrong for the even ones; 11 before 4 so the shared cell
    // at row 3, column 10 ends in question 4's colour (wrong).
    const std::vector<int> order{1, 3, 11, 4, 2, 5, 6, 7, 8, 9, 10, 12, 13, 14};
    int right = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const int question = order[i];
        // The seven odd questions are answered right, so right ends at 7 of 14.
        const bool answerRight = question % 2 == 1;
        right += answerRight ? 1 : 0;
        // The wrapper has to be in place before the 14th answer is closed, because that step
        // already launches the first firework.
        if (i + 1 == order.size()) CountFireworks();
        AnswerCrossword(question, answerRight, i == 0 ? "03_q1" : (i == 3 ? "04_q4_wrong" : ""));
        // At i == 3 questions 1, 3, 11 and 4 are answered. Question 11 was right and question 4
        // wrong, so their shared cell must have changed from correctColor[0] to correctColor[1],
        // while question 11's own number cell keeps the first colour.
        if (i == 3) {
            EXPECT_EQ(CellLetter({3, 10}), "む");
            EXPECT_EQ(LetterColor({3, 10}), wpm->correctColor[1]) << "the shared cell takes the last answer's colour";
            EXPECT_EQ(LetterColor({1, 10}), wpm->correctColor[0]);
            Shot("05_revealed_right_and_wrong");
        }
        // The grid has to stay open through the first 13 answers. Only the last one may end it.
        if (i + 1 < order.size()) {
            EXPECT_TRUE(q->quiz.crosswordQuiz_Obj->ActiveSelf()) << "ended after " << i + 1 << " answers";
        }
    }
    EXPECT_EQ(q->quiz.correctCount[1], right);

    // The 14th answer's next step ends the crossword: fireworks, the score stored, story two.
    const int fireworks = CelebrateUntil([this] { return c2->condition == C2::story2; }, "06_crossword_fireworks");
    // The expected number comes from the game's own formula with 7 right answers, so this checks
    // that the launches agree with it. The replay test compares against a plain number.
    EXPECT_EQ(fireworks, QuizManager::FireworkCount(right, 4));
    EXPECT_EQ(engine::Prefs::GetInt("ChapterTwoQuiz"), right);
    ASSERT_EQ(c2->condition, C2::story2);
    EXPECT_EQ(gm->ScriptName(), "005_Episode02-01");
    EXPECT_TRUE(gm->hiyori_Obj->ActiveSelf());
    EXPECT_FALSE(q->quiz.crosswordQuiz_Obj->ActiveSelf());
    game.RunSeconds(1.2);
    Shot("07_story2");
    const int lines2 = ReadWhile(C2::story2, "08_story2");
    // Guards against a second story that ends early, since ReadWhile also returns when touch input
    // fails to open.
    EXPECT_GE(lines2, 40);

    // The normal quiz: four questions, right, wrong, right, right; chapter one's rate untouched.
    ASSERT_EQ(c2->condition, C2::normalQuiz);
    const char* const answers[] = {"クロスワード", "お出かけ", "こんかいは", "醤油"};
    const bool rightOnes[] = {true, false, true, true};
    for (int n = 0; n < 4; ++n) {
        ASSERT_TRUE(game.RunUntil([this] { return q->quiz.normalQuiz_Obj->ActiveInHierarchy(); }, 5));
        game.RunSeconds(0.3);
        EXPECT_EQ(q->quiz.titleText->Text(), "제2장 문제 " + std::to_string(n + 1) + " / 4");
        if (n == 0 || n == 3) Shot("09_normal_quiz" + std::to_string(n + 1));
        std::string path;
        // There is no break, so the last fitting button wins. For the second question, meant to be
        // wrong, that is the last button whose text differs from the answer.
        for (int i = 0; i < 4; ++i)
            if ((q->quiz.answerText[size_t(i)]->Text() == answers[n]) == rightOnes[n]) path = "QuizManager/NormalQuiz/AnswerBtn" + std::to_string(i);
        TapOk(path);
        EXPECT_EQ(q->quiz.explainText->Text(), c2->normalQuiz.explain[size_t(n)]);
        if (n == 3) Shot("10_normal_explain4");
        // Placed after the answer but before the next button, which starts the celebration.
        if (n == 3) CountFireworks();
        TapOk(kNext);
    }
    EXPECT_EQ(engine::Prefs::GetInt("ChapterOneQuiz"), 3) << "the normal quiz keeps out of chapter one's slot";
    const int normalFireworks = CelebrateUntil([this] { return gm->chapter == GameManager::Chapter::zero; }, "11_normal_fireworks");
    // Three right answers out of four give four fireworks here.
    EXPECT_EQ(normalFireworks, 4);
    EXPECT_TRUE(game.Logs().Contains("Clear Chapter Two"));
    ExpectCleanTitle();
    EXPECT_EQ(engine::Prefs::GetInt("ChapterOneQuiz"), 3);
    // The normal quiz must not overwrite the crossword score either, so the slot still holds 7.
    EXPECT_EQ(engine::Prefs::GetInt("ChapterTwoQuiz"), right);

    TapOk(kStart);
    game.RunSeconds(1.2);
    EXPECT_EQ(game.LabelText(kRate1), "3 / 4  <color=#ff0000>75%</color>");
    // Multiplying before dividing keeps the integer percentage: 7 * 100 / 14 is 50, whereas 7 / 14
    // would already be 0. The expected label therefore starts with "7 / 14" and shows 50%.
    EXPECT_EQ(game.LabelText(kRate2), std::to_string(right) + " / 14  <color=#ff0000>" +
                                          std::to_string(right * 100 / 14) + "%</color>");
    Shot("12_title_rate");
}

// Enters the crossword from the chapter select, without the stories around it. The replay has to
// store its score and return to the title by itself, and a second replay must not see the first
// one's answers.
TEST_F(ChapterTwoPlay, TheCrosswordReplayStartsFreshAndEndsWithItsScoreAndTheTitle)
{
    TapOk(kStart);
    game.RunSeconds(1.2);
    TapOk("MainTitleManager/ChapterSelect/Replay/ChapterTwoPanel");
    EXPECT_EQ(gm->ScriptName(), "QuizMain");
    ReadReplayIntro();
    ASSERT_EQ(gm->progress, GameManager::Progress::quizReplay);
    ASSERT_TRUE(q->quiz.crosswordQuiz_Obj->ActiveInHierarchy());
    for (int r = 0; r < kCrosswordRows; ++r)
        for (int c = 0; c < kCrosswordColumns; ++c) {
            // A cell takes part in the puzzle when its entry in wordHorizon is not empty. Those
            // cells must accept taps and the rest must not, and no cell may show a letter yet.
            const bool letter = !wpm->wordHorizon[size_t(r)][size_t(c)].empty();
            EXPECT_EQ(CellTappable({r, c}), letter) << r << "," << c;
            EXPECT_EQ(CellLetter({r, c}), "") << r << "," << c;
        }
    game.RunSeconds(0.3);
    EXPECT_TRUE(gm->textPanelObj[1]->ActiveInHierarchy()) << "the clue panel beside the grid";
    EXPECT_FALSE(gm->textPanelObj[0]->ActiveSelf()) << "the introduction's panel closes";
    // Row 2, column 0 carries the number of question 3, which is why the clue below has to begin
    // with that number.
    TapOk(CellPath({2, 0}));
    EXPECT_TRUE(gm->scriptText[1]->Object().ActiveInHierarchy());
    // rfind with position 0 can match only at the very start, so this is a "begins with" test and
    // the clue text after it is left open.
    EXPECT_EQ(gm->scriptText[1]->Text().rfind("문제 3\n\n", 0), 0u);
    Shot("13_replay_clue");
    for (int question = 1; question <= kCrosswordQuestions; ++question) {
        if (question == kCrosswordQuestions) CountFireworks();
        // Only question 2 is answered wrong, which gives the 13 right answers stored below and the
        // 15 fireworks expected for them.
        AnswerCrossword(question, question != 2);
    }
    const int fireworks = CelebrateUntil([this] { return gm->progress == GameManager::Progress::title; });
    EXPECT_EQ(fireworks, 15);
    EXPECT_EQ(engine::Prefs::GetInt("ChapterTwoQuiz"), 13);
    EXPECT_TRUE(game.Logs().Contains("Clear Chapter Two Replay"));
    ExpectCleanTitle();

    // A second replay in the same run starts from a fresh grid again.
    TapOk(kStart);
    game.RunSeconds(1.2);
    TapOk("MainTitleManager/ChapterSelect/Replay/ChapterTwoPanel");
    ReadReplayIntro();
    ASSERT_TRUE(q->quiz.crosswordQuiz_Obj->ActiveInHierarchy());
    EXPECT_EQ(wpm->AnsweredCount(), 0);
    EXPECT_TRUE(CellTappable({2, 0}));
    EXPECT_EQ(CellLetter({2, 0}), "");
    EXPECT_EQ(q->quiz.questionCount[3], 1);
}

TEST_F(ChapterTwoPlay, TheCrosswordReplaySkippedEarlyEarnsNothingAndGoesBackToTheTitle)
{
    // A score of 12 is higher than this replay will earn, so the later 1 shows that the current
    // count replaces the stored one instead of the better of the two being kept.
    game.Store().SetInt("ChapterTwoQuiz", 12);
    TapOk(kStart);
    game.RunSeconds(1.2);
    TapOk("MainTitleManager/ChapterSelect/Replay/ChapterTwoPanel");
    ReadReplayIntro();
    ASSERT_TRUE(q->quiz.crosswordQuiz_Obj->ActiveInHierarchy());
    game.RunSeconds(0.3);
    AnswerCrossword(1, true);
    EXPECT_EQ(engine::Prefs::GetInt("ChapterTwoQuiz"), 1) << "a right answer is stored at once, as in the chapter";
    TapOk("QuizManager/CrossWord/SkipBtn");
    EXPECT_FALSE(q->quiz.quizCompleteTitle_Obj->ActiveSelf()) << "no celebration for a skipped replay";
    // Six seconds give a celebration or delayed step time to appear if the skip had started one.
    // The empty firework layer at the end confirms that none did.
    game.RunSeconds(6);
    ExpectCleanTitle();
    EXPECT_EQ(engine::Prefs::GetInt("ChapterTwoQuiz"), 1);
    EXPECT_FALSE(game.Logs().Contains("Clear Chapter Two Replay"));
    EXPECT_EQ(q->fireworkLayer->ChildCount(), 0u);
}

// Both passes run the same steps in one booted game, so the second fails if counters, answered
// cells or the stage survive the first.
TEST_F(ChapterTwoPlay, PlayedTwiceInOneRunTheSecondPassAsksEverythingAgain)
{
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass + 1));
        StartChapterTwo();
        ASSERT_EQ(c2->condition, C2::story1);
        EXPECT_EQ(c2->normalQuiz.questionAnswerCounter, 0);
        ReadWhile(C2::story1);
        ASSERT_EQ(c2->condition, C2::quiz);
        game.RunSeconds(0.5);
        EXPECT_EQ(wpm->AnsweredCount(), 0);
        // One right answer before the skip makes the crossword score exactly 1. That value is
        // checked at the end of the pass.
        AnswerCrossword(3, true);
        // In the chapter, a skip still leads through the celebration into the second story, unlike
        // the skipped replay.
        TapOk("QuizManager/CrossWord/SkipBtn");
        CelebrateUntil([this] { return c2->condition == C2::story2; });
        ASSERT_EQ(c2->condition, C2::story2);
        ReadWhile(C2::story2);
        ASSERT_EQ(c2->condition, C2::normalQuiz);
        ASSERT_TRUE(game.RunUntil([this] { return q->quiz.normalQuiz_Obj->ActiveInHierarchy(); }, 5));
        EXPECT_EQ(q->quiz.titleText->Text(), "제2장 문제 1 / 4");
        game.RunSeconds(0.3);
        for (int n = 0; n < 4; ++n) {
            // The first button is used every time, whatever it says. The score of this quiz is not
            // checked, only that it leaves both stored slots alone.
            TapOk("QuizManager/NormalQuiz/AnswerBtn0");
            TapOk(kNext);
            game.RunSeconds(0.3);
        }
        CelebrateUntil([this] { return gm->chapter == GameManager::Chapter::zero; });
        ExpectCleanTitle();
        EXPECT_EQ(engine::Prefs::GetInt("ChapterTwoQuiz"), 1);
        EXPECT_EQ(engine::Prefs::GetInt("ChapterOneQuiz"), 3);
    }
}

TEST_F(ChapterTwoPlay, EscapeInEveryPhaseLeavesACleanTitleAndTheChapterStartsAgain)
{
    // A name for the trace and the steps that lead from the title into the phase.
    struct Phase {
        const char* name;
        std::function<void()> reach;
    };
    const std::vector<Phase> phases{
        {"first story", [this] { StartChapterTwo(); game.Touch(); game.RunFrames(3); }},
        {"crossword, a clue chosen", [this] {
             StartChapterTwo();
             ReadWhile(C2::story1);
             game.RunSeconds(0.5);
             TapOk(CellPath({2, 0}));
         }},
        {"crossword, an explanation open", [this] {
             StartChapterTwo();
             ReadWhile(C2::story1);
             game.RunSeconds(0.5);
             TapOk(CellPath({2, 0}));
             game.RunSeconds(0.3);
             // Picks a wrong answer to question 3 and leaves the explanation open, so the return
             // has to close it along with the grid.
             TapOk(ChoicePath(3, false));
         }},
        {"crossword fireworks", [this] {
             StartChapterTwo();
             ReadWhile(C2::story1);
             game.RunSeconds(0.5);
             TapOk("QuizManager/CrossWord/SkipBtn");
             // One second in, the celebration is still running when the return cuts it off.
             game.RunSeconds(1);
         }},
        {"second story", [this] {
             StartChapterTwo();
             ReadWhile(C2::story1);
             game.RunSeconds(0.5);
             TapOk("QuizManager/CrossWord/SkipBtn");
             CelebrateUntil([this] { return c2->condition == C2::story2; });
             game.RunSeconds(1.2);
         }},
        {"normal quiz, an explanation open", [this] {
             StartChapterTwo();
             ReadWhile(C2::story1);
             game.RunSeconds(0.5);
             TapOk("QuizManager/CrossWord/SkipBtn");
             CelebrateUntil([this] { return c2->condition == C2::story2; });
             ReadWhile(C2::story2);
             ASSERT_TRUE(game.RunUntil([this] { return q->quiz.normalQuiz_Obj->ActiveInHierarchy(); }, 5));
             game.RunSeconds(0.3);
             TapOk("QuizManager/NormalQuiz/AnswerBtn1");
         }},
        {"normal quiz fireworks", [this] {
             StartChapterTwo();
             ReadWhile(C2::story1);
             game.RunSeconds(0.5);
             TapOk("QuizManager/CrossWord/SkipBtn");
             CelebrateUntil([this] { return c2->condition == C2::story2; });
             ReadWhile(C2::story2);
             ASSERT_TRUE(game.RunUntil([this] { return q->quiz.normalQuiz_Obj->ActiveInHierarchy(); }, 5));
             game.RunSeconds(0.3);
             // The fourth pass through this loop taps the next button that ends the quiz, so the
             // extra second after the loop falls inside the fireworks.
             for (int n = 0; n < 4; ++n) {
                 TapOk("QuizManager/NormalQuiz/AnswerBtn0");
                 TapOk(kNext);
                 game.RunSeconds(0.3);
             }
             game.RunSeconds(1);
         }},
        {"crossword replay", [this] {
             // The replay has its own button in the select and its own progress value, so the
             // return is tested from that route as well.
             TapOk(kStart);
             game.RunSeconds(1.2);
             TapOk("MainTitleManager/ChapterSelect/Replay/ChapterTwoPanel");
             ReadReplayIntro();
             game.RunSeconds(0.5);
             TapOk(CellPath({0, 0}));
         }},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        phase.reach();
        EscapeToTitle();
        ExpectCleanTitle();
        // The title is checked once right after the return, and its chapter again after three
        // seconds, to catch a delayed step that would lead out of it.
        game.RunSeconds(3);
        EXPECT_EQ(gm->chapter, GameManager::Chapter::zero) << "nothing left running leads out of the title";
        EXPECT_FALSE(q->quiz.crosswordQuiz_Obj->ActiveSelf());
    }
    // After all that the chapter plays from its first line, on a fresh grid.
    StartChapterTwo();
    EXPECT_EQ(gm->scriptData.scriptLineNum, 1);
    EXPECT_EQ(gm->ScriptName(), "004_Episode02");
    ReadWhile(C2::story1);
    ASSERT_EQ(c2->condition, C2::quiz);
    // Earlier phases answered or skipped the crossword in this same game, so an empty grid here
    // shows that starting the chapter clears it.
    EXPECT_EQ(wpm->AnsweredCount(), 0);
    EXPECT_EQ(CellLetter({2, 0}), "");
    EXPECT_EQ(q->quiz.questionCount[3], 1);
}

} // namespace
