// The crossword and the normal quiz on the real game scene: the grid as built, selecting by
// cell, the clue, judging and the reveal colours, one answer per question, the end count, the
// normal quiz's windows and its answer step staying out of other chapters' quizzes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_scene.h"
#include "crossword/chapter_two.h"
#include "crossword/crossword_data.h"
#include "crossword/word_puzzle_manager.h"
#include "engine/core/random.h"
#include "engine/platform/prefs.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "lessons/prologue.h"
#include "quiz/quiz_manager.h"
#include "story/game_manager.h"

namespace {

using C2 = ChapterTwo::Condition;

// Plays the crossword and the normal quiz on the full game scene, reaching the managers through
// their static instances. OpenInChapter sets the state left by the first story and lets ScriptEnd
// start the crossword. A round then has a fixed order: selecting a question sets questionNum, a
// choice button judges it and opens the explanation, and Btn_QuizNext closes that and moves on or
// ends the quiz. The tests watch the state these steps share: the cells, the quiz counters and the
// stored score.
class Crossword : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Seeded before the scene is built, so random choices made while booting repeat too.
        engine::Random::Seed(7);
        game.Boot(BuildGameScene);
        game.RunFrames(2);
        // The accessors below dereference these pointers unchecked, so a missing manager has to
        // stop the test here.
        ASSERT_TRUE(ChapterTwo::ins && WordPuzzleManager::ins && QuizManager::ins && GameManager::ins);
    }

    ChapterTwo& C() { return *ChapterTwo::ins; }
    WordPuzzleManager& W() { return *WordPuzzleManager::ins; }
    QuizManager& Q() { return *QuizManager::ins; }
    GameManager& G() { return *GameManager::ins; }

    // Where the first story's end leaves the chapter.
    void OpenInChapter()
    {
        G().chapter = GameManager::Chapter::two;
        G().progress = GameManager::Progress::play;
        Q().quiz.hasNextEpisode = true;
        // ScriptEnd goes by the current condition: story1 leads to the crossword, while NormalQuiz
        // sets story2 to reach the other quiz. It must therefore be set before the call.
        C().condition = C2::story1;
        C().ScriptEnd();
        game.RunFrames(2);
    }
    // A cell's children have fixed places: 0 is the letter, 1 the number, 2 the verdict mark.
    engine::SceneObject* Cell(int r, int c) { return W().btnBlock[size_t(r)][size_t(c)]; }
    std::string Letter(int r, int c) { return Cell(r, c)->Child(0)->GetComponent<engine::Label>()->Text(); }
    std::string Number(int r, int c) { return Cell(r, c)->Child(1)->GetComponent<engine::Label>()->Text(); }
    engine::Color LetterColor(int r, int c) { return Cell(r, c)->Child(0)->GetComponent<engine::Label>()->color; }
    bool Tappable(int r, int c) { return Cell(r, c)->GetComponent<engine::Button>()->interactable; }
    bool TapCell(int r, int c) { return Cell(r, c)->GetComponent<engine::Button>()->Press(); }
    std::string Caption(size_t i) { return W().btnAnswer[i]->Child(0)->GetComponent<engine::Label>()->Text(); }
    std::string Clue() { return G().scriptText[1]->Text(); }
    engine::Button* AnswerButton(size_t i) { return W().btnAnswer[i]->GetComponent<engine::Button>(); }
    // Answers the selected question with the right or a wrong choice.
    void Answer(bool right)
    {
        // questionNum counts from 1, so a question must be selected first; 0 would give no valid
        // index.
        const std::string answer = W().wordText.chapterTwoExplainText[size_t(W().questionNum - 1)][1];
        for (size_t i = 0; i < 3; ++i)
            if ((Caption(i) == answer) == right) {
                ASSERT_TRUE(AnswerButton(i)->Press());
                return;
            }
        FAIL() << "no choice for " << answer;
    }
    void Next() { Q().Btn_QuizNext(); }
    void SelectAnswerNext(int question, bool right)
    {
        W().SelectQuestion(question);
        // Stops this helper when the question did not open, so that no answer is given to the one
        // selected before.
        ASSERT_EQ(W().questionNum, question);
        Answer(right);
        Next();
    }

    // The test framework makes a new fixture object for each test, so each one starts with its own
    // harness.
    engine::testing::Harness game{engine::testing::HarnessOptions{.framesPerSecond = 60, .seed = 7}};
};

TEST_F(Crossword, OpensOnAFreshGridOfHiddenLettersBlocksAndNumbers)
{
    OpenInChapter();
    ASSERT_TRUE(Q().quiz.crosswordQuiz_Obj->ActiveSelf());
    EXPECT_EQ(C().condition, C2::quiz);
    EXPECT_EQ(Q().condition, QuizManager::Condition::crossword);
    EXPECT_EQ(G().progress, GameManager::Progress::quiz);
    // The total is kept one above the number of clues because the done counter in questionCount[3]
    // starts at 1; one answer brings that to 2.
    EXPECT_EQ(Q().quiz.questionCount[2], 15) << "14 clues from a counter starting at 1";
    int letters = 0, numbered = 0;
    for (int r = 0; r < kCrosswordRows; ++r)
        for (int c = 0; c < kCrosswordColumns; ++c) {
            // An empty field in wordHorizon is a block. The letters are known there from the
            // start, although the labels stay empty until a word is answered.
            const bool block = W().wordHorizon[size_t(r)][size_t(c)].empty();
            EXPECT_EQ(Letter(r, c), "") << r << "," << c << ": letters stay hidden";
            EXPECT_EQ(Tappable(r, c), !block) << r << "," << c;
            if (block) { EXPECT_EQ(Number(r, c), "") << r << "," << c; }
            letters += block ? 0 : 1;
            numbered += Number(r, c).empty() ? 0 : 1;
        }
    EXPECT_EQ(letters, 43);
    EXPECT_EQ(numbered, 14);
    EXPECT_EQ(Number(0, 0), "1");
    EXPECT_EQ(Number(1, 0), "7");
    EXPECT_EQ(Number(3, 10), "4");
    EXPECT_EQ(W().wordHorizon[2][10], "す");
    EXPECT_FALSE(TapCell(0, 4)) << "a block takes no tap";
    EXPECT_FALSE(W().btnAnswer[0]->ActiveSelf()) << "no choices before a question is chosen";
}

// A cell to tap once questions 1 and 11 are done, and the question it should select.
struct SelectCase {
    int row, column;
    int selects;   // 0: the tap does nothing
    const char* why;
};

class CellSelection : public Crossword, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(CellSelection, SelectsTheNumberOrTheOneOpenWordThroughTheCell)
{
    const SelectCase& s = GetParam();
    OpenInChapter();
    // Questions 1 and 11 answered first: their cells that no open word needs are switched off.
    SelectAnswerNext(1, true);
    // Answered wrongly on purpose: a wrong answer closes a question just as a right one does.
    SelectAnswerNext(11, false);
    G().scriptText[1]->SetText("");
    // Clears what the two answers left behind, so a tap that selects nothing shows as 0 and an
    // empty clue.
    W().questionNum = 0;
    // The result is checked only where a question should open. At (2, 7) the cell stays on for two
    // open words, so the press itself may be taken while nothing is selected.
    const bool tapped = TapCell(s.row, s.column);
    if (s.selects == 0) {
        EXPECT_EQ(W().questionNum, 0) << s.why;
        EXPECT_EQ(Clue(), "") << s.why << ": no empty clue window";
        EXPECT_FALSE(W().btnAnswer[0]->ActiveSelf()) << s.why << ": no buttons with stale labels";
    } else {
        EXPECT_TRUE(tapped) << s.why;
        EXPECT_EQ(W().questionNum, s.selects) << s.why;
        EXPECT_EQ(Clue().rfind("문제 " + std::to_string(s.selects) + "\n\n", 0), 0u) << s.why << ": " << Clue();
        EXPECT_EQ(Caption(0), CrosswordTables::Choices()[size_t(s.selects - 1)][0]) << s.why;
    }
}

// An open question's own number wins. Without one, the cell selects the single open word through
// it, and with several open words it selects none. So (0, 0) gives 7 once question 1 is done, and
// (3, 10) gives 4.
INSTANTIATE_TEST_SUITE_P(Cells, CellSelection, ::testing::Values(
    SelectCase{0, 0, 7, "question 1's number, answered: the open word down from it"},
    SelectCase{1, 0, 7, "question 7's own number"},
    SelectCase{3, 0, 7, "no number, only question 7 runs through"},
    SelectCase{2, 1, 3, "no number, only question 3 runs through"},
    SelectCase{2, 7, 0, "no number, questions 3 and 10 both open"},
    SelectCase{3, 10, 4, "question 4's number on a cell question 11 has revealed"},
    SelectCase{1, 10, 0, "question 11's own cell, answered: switched off"},
    SelectCase{0, 1, 0, "question 1's own cell, answered: switched off"}));

TEST_F(Crossword, ClueReadsQuestionNumberAnEmptyLineAndOneLineAPart)
{
    OpenInChapter();
    W().SelectQuestion(6);   // a clue without "|"
    // Each part ends with a line feed, a single one too. In the two-part clue below, the "|" of
    // the file has become a line break.
    EXPECT_EQ(Clue(), "문제 6\n\n저녁이나 밤에 만난 사람에게 하는 인사\n");
    W().SelectQuestion(3);   // two parts; the choices and the clue are replaced
    EXPECT_EQ(Clue(), "문제 3\n\n처음 만난 사람에게 하는 긴 인사\n「잘 부탁드립니다」라는 뜻이에요\n");
    EXPECT_EQ(Caption(0), "よろしくおねがいします");
    EXPECT_EQ(Caption(2), "よろしくおわたりします");
    EXPECT_EQ(G().scriptText[1]->fontSize, W().clueFontSize) << "the clue's own size while the crossword is open";
}

// A question and whether it is answered rightly.
struct JudgeCase {
    int question;
    bool right;
};

class Judging : public Crossword, public ::testing::WithParamInterface<JudgeCase> {};

TEST_P(Judging, RevealsTheWordInTheVerdictsColourExplainsAndCounts)
{
    const JudgeCase& j = GetParam();
    // A score of 9 from an earlier pass shows both outcomes: a wrong answer leaves it alone, and a
    // right one replaces it with this pass's count of 1, although that is lower.
    engine::Prefs::SetInt("ChapterTwoQuiz", 9);
    OpenInChapter();
    W().SelectQuestion(j.question);
    Answer(j.right);
    const CrosswordWord& word = CrosswordTables::Words()[size_t(j.question - 1)];
    for (const CrosswordCell& c : word.cells) {
        EXPECT_EQ(Letter(c.row, c.column), W().wordHorizon[size_t(c.row)][size_t(c.column)]);
        // Index 0 of correctColor is the colour for right, index 1 for wrong.
        EXPECT_EQ(LetterColor(c.row, c.column), W().correctColor[j.right ? 0 : 1]);
    }
    std::string shown;
    // Joins the labels in the order of the word's cells, so a letter revealed in the wrong place
    // is noticed.
    for (const CrosswordCell& c : word.cells) shown += Letter(c.row, c.column);
    EXPECT_EQ(shown, word.word) << "a wrong answer shows the right word too";
    EXPECT_EQ(Q().quiz.explainText->Text(), std::to_string(j.question) + "번의 답은 <color=magenta>" + word.word +
                                                "</color>\n" + CrosswordTables::Explanations()[size_t(j.question - 1)]);
    EXPECT_EQ(Q().quiz.explain_Obj->Child(3)->GetComponent<engine::Image>()->picture,
              j.right ? "ui/right_o.svg" : "ui/wrong_x.svg");
    EXPECT_EQ(Q().quiz.questionCount[3], 2) << "every answer counts as done";
    EXPECT_EQ(Q().quiz.correctCount[1], j.right ? 1 : 0);
    EXPECT_EQ(engine::Prefs::GetInt("ChapterTwoQuiz"), j.right ? 1 : 9) << "a right answer is stored at once";
}

INSTANTIATE_TEST_SUITE_P(Answers, Judging, ::testing::Values(
    JudgeCase{1, true}, JudgeCase{6, false}, JudgeCase{3, true}, JudgeCase{14, false}, JudgeCase{4, true}));

TEST_F(Crossword, AnsweringQuestionThreeKeepsTheCrossingWordsCellsTappable)
{
    OpenInChapter();
    SelectAnswerNext(3, true);
    // Row 2, columns 0 to 10: cells of 7, 8, 9, 10 and 11 stay on; the others go off.
    for (int c = 0; c <= 10; ++c) {
        // These five columns are where still open words cross question 3; switching them off would
        // take away ways to select those words.
        const bool crossing = c == 0 || c == 2 || c == 5 || c == 7 || c == 10;
        EXPECT_EQ(Tappable(2, c), crossing) << "column " << c;
    }
    EXPECT_TRUE(TapCell(2, 2));
    EXPECT_EQ(W().questionNum, 8) << "question 8's number still selects it";
}

TEST_F(Crossword, ASharedCellTakesTheColourOfTheWordAnsweredLast)
{
    OpenInChapter();
    // Question 11 is answered rightly and 4 wrongly, so the shared cell (3, 10) has to change
    // colour, while (1, 10), which only 11 uses, keeps the first one.
    SelectAnswerNext(11, true);
    EXPECT_EQ(LetterColor(3, 10), W().correctColor[0]);
    EXPECT_TRUE(Tappable(3, 10)) << "question 4 still runs through it";
    SelectAnswerNext(4, false);
    EXPECT_EQ(LetterColor(3, 10), W().correctColor[1]);
    EXPECT_EQ(LetterColor(1, 10), W().correctColor[0]);
    // Both words through the cell are answered now, so nothing is left for it to select.
    EXPECT_FALSE(Tappable(3, 10));
}

TEST_F(Crossword, OneAnswerPerQuestionHoweverManyTapsBeforeTheExplanationCloses)
{
    OpenInChapter();
    W().SelectQuestion(5);
    Answer(true);
    // All three buttons are pressed after the verdict, the right one among them, so neither a
    // second right answer nor a late wrong one may be counted.
    AnswerButton(0)->Press();
    AnswerButton(1)->Press();
    AnswerButton(2)->Press();
    EXPECT_EQ(Q().quiz.questionCount[3], 2);
    EXPECT_EQ(Q().quiz.correctCount[1], 1);
    EXPECT_EQ(LetterColor(5, 4), W().correctColor[0]) << "a later wrong tap does not recolour the word";
    Next();
    // Closed: the question is done, its buttons gone; nothing is judged again.
    EXPECT_FALSE(W().btnAnswer[0]->ActiveSelf());
    EXPECT_FALSE(W().IsOpen(5));
    // Selecting a finished question directly, not through a cell, has to be refused as well.
    W().SelectQuestion(5);
    EXPECT_FALSE(W().btnAnswer[0]->ActiveSelf());
    EXPECT_EQ(Q().quiz.questionCount[3], 2);
}

TEST_F(Crossword, EndsOnTheNextStepAfterTheFourteenthAnswerNotBefore)
{
    OpenInChapter();
    // Questions 3, 6, 9 and 12 are answered wrongly, which leaves 9 right out of 13. The
    // fourteenth is right and makes the stored score 10.
    for (int question = 1; question <= 13; ++question) SelectAnswerNext(question, question % 3 != 0);
    EXPECT_TRUE(Q().quiz.crosswordQuiz_Obj->ActiveSelf()) << "13 answers: one clue still open";
    EXPECT_FALSE(Q().quiz.quizCompleteTitle_Obj->ActiveSelf());
    EXPECT_EQ(engine::Prefs::GetInt("ChapterTwoQuiz"), 9);
    W().SelectQuestion(14);
    Answer(true);
    EXPECT_TRUE(Q().quiz.crosswordQuiz_Obj->ActiveSelf()) << "the explanation is still open";
    // The end is reached by this step, not by the last answer, so the player can still read the
    // last explanation.
    Next();
    EXPECT_TRUE(Q().quiz.quizCompleteTitle_Obj->ActiveSelf());
    EXPECT_FALSE(Q().quiz.crosswordQuiz_Obj->ActiveSelf());
    EXPECT_EQ(engine::Prefs::GetInt("ChapterTwoQuiz"), 10);
    // Gives the closing title time to run out before the second story takes over.
    game.RunSeconds(12);
    EXPECT_EQ(C().condition, C2::story2) << "on to the second story";
    EXPECT_EQ(G().ScriptName(), ChapterTwo::kSecondScript);
    EXPECT_FALSE(Q().quiz.hasNextEpisode);
}

TEST_F(Crossword, ASoundPartOfBrokenFilesIsPlayedAndEndsWhenItIsAnswered)
{
    OpenInChapter();
    CrosswordGrid broken = LoadCrossword();
    // Index 3 is question 4. Its letters stay in the grid, but it can no longer be asked.
    broken.answerSound[3] = false;   // question 4's answer is none of its choices
    broken.faults.push_back("data/lessons/Episode02_CrossWord01_answer.txt:4: answer \"x\" is none of question 4's choices");
    // Builds over the grid that OpenInChapter has already opened. The faults it carries go to the
    // log, and the total is counted again: 13 playable clues + 1 = 14.
    W().BuildGrid(broken);
    EXPECT_TRUE(game.Logs().Contains("answer.txt:4: answer \"x\""));
    EXPECT_EQ(Q().quiz.questionCount[2], 14) << "13 playable clues";
    EXPECT_EQ(Number(3, 10), "") << "no number for a question that cannot be asked";
    // The cell keeps working because question 11 also runs through it; with question 4 unplayable,
    // 11 is the only open word left there.
    EXPECT_TRUE(TapCell(3, 10));
    EXPECT_EQ(W().questionNum, 11) << "the crossing word is the one open question there";
    // Question 4 is left out, and the quiz must still finish: the end depends on the playable
    // questions, not on all fourteen.
    for (int question = 1; question <= kCrosswordQuestions; ++question)
        if (question != 4) SelectAnswerNext(question, true);
    EXPECT_TRUE(Q().quiz.quizCompleteTitle_Obj->ActiveSelf());
}

TEST_F(Crossword, MissingFilesSkipToTheSecondStoryWithoutTouchingTheStoredScore)
{
    engine::Prefs::SetInt("ChapterTwoQuiz", 6);
    // Has to be changed before the chapter opens, because the files are read by this name when the
    // crossword starts.
    W().wordText.episodeString[0] = "Episode02_NoSuchGrid";
    OpenInChapter();
    EXPECT_TRUE(game.Logs().Contains("Episode02_NoSuchGrid")) << "the missing file is named";
    EXPECT_FALSE(Q().quiz.crosswordQuiz_Obj->ActiveSelf());
    EXPECT_EQ(C().condition, C2::story2);
    EXPECT_EQ(G().ScriptName(), ChapterTwo::kSecondScript);
    // The skipped quiz must not write a score of 0 over the 6 from an earlier pass.
    EXPECT_EQ(engine::Prefs::GetInt("ChapterTwoQuiz"), 6);
}

// The normal quiz, opened where the second story's end opens it.
class NormalQuiz : public Crossword {
protected:
    void OpenNormalQuiz()
    {
        G().chapter = GameManager::Chapter::two;
        G().progress = GameManager::Progress::play;
        // story2 makes ScriptEnd open the normal quiz instead of the crossword.
        C().condition = C2::story2;
        C().ScriptEnd();
        game.RunFrames(1);
    }
    std::string Label(int i) { return Q().quiz.answerText[size_t(i)]->Text(); }
};

TEST_F(NormalQuiz, ShowsFourQuestionsInOrderWithTheirOptionsAsWritten)
{
    // Chapter one's quiz uses the same windows and buttons. The 2 stored here must still be there
    // after four right answers.
    engine::Prefs::SetInt("ChapterOneQuiz", 2);
    OpenNormalQuiz();
    // The button with the right answer for each question, counted from 0: お出かけ is button 2 of the
    // second question.
    const int rightButton[] = {0, 2, 3, 2};
    // Compared exactly, so the spaces after 砂糖 are part of the expected label.
    const std::vector<std::vector<std::string>> labels{
        {"クロスワード", "クロスオーバー", "クロスロード", "クロスチェック"},
        {"お出前", "お出まし", "お出かけ", "お出迎え"},
        {"おはよう", "こんにちは", "こんばんは", "こんかいは"},
        {"塩", "砂糖   ", "醤油", "みりん"},
    };
    for (int n = 0; n < 4; ++n) {
        ASSERT_TRUE(Q().quiz.normalQuiz_Obj->ActiveSelf());
        EXPECT_EQ(Q().quiz.titleText->Text(), "제2장 문제 " + std::to_string(n + 1) + " / 4");
        EXPECT_EQ(Q().quiz.questionText->Text(), C().normalQuiz.MainQuestion[size_t(n)]);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Label(i), labels[size_t(n)][size_t(i)]) << "question " << n + 1;
        // Pressed through the scene's own button, so the button's wiring is tested along with the
        // judging.
        Q().quiz.normalQuiz_Obj->FindPath("AnswerBtn" + std::to_string(rightButton[n]))->GetComponent<engine::Button>()->Press();
        EXPECT_EQ(Q().quiz.explain_Obj->Child(3)->GetComponent<engine::Image>()->picture, "ui/right_o.svg");
        EXPECT_EQ(Q().quiz.explainText->Text(), C().normalQuiz.explain[size_t(n)]);
        Next();
    }
    EXPECT_TRUE(Q().quiz.quizCompleteTitle_Obj->ActiveSelf());
    EXPECT_EQ(engine::Prefs::GetInt("ChapterOneQuiz"), 2) << "four right answers, none in chapter one's slot";
    EXPECT_NE(C().normalQuiz.explain[2].find("점심인사.\u3000こんばんは"), std::string::npos);
}

TEST_F(NormalQuiz, ItsAnswerStepStaysOutOfChapterOnesQuizAfterTheTitle)
{
    OpenNormalQuiz();
    Q().quiz.normalQuiz_Obj->FindPath("AnswerBtn0")->GetComponent<engine::Button>()->Press();
    // One answer has been counted, so the reset to 0 after leaving has something to clear.
    EXPECT_EQ(C().normalQuiz.questionAnswerCounter, 1);
    Q().Btn_SkipChapterTwoNormalQuiz();   // back to the title mid-quiz
    game.RunFrames(2);
    EXPECT_EQ(C().condition, C2::none);
    EXPECT_EQ(C().normalQuiz.questionAnswerCounter, 0);

    // Chapter one's quiz: its answers are judged by chapter one's rules alone.
    G().chapter = GameManager::Chapter::one;
    G().progress = GameManager::Progress::play;
    // Both the game manager and the prologue hold progress, and both are set before the quiz is
    // opened.
    Prologue::ins->progress = Prologue::Progress::quiz;
    Q().OpenChapterOneQuiz();
    game.RunFrames(1);
    // The answer given above may already have logged this text, so the count before and after is
    // compared, not its mere presence.
    const size_t before = game.Logs().Count("2강 일반 문제");
    Q().quiz.normalQuiz_Obj->FindPath("AnswerBtn0")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(game.Logs().Count("2강 일반 문제"), before);
    EXPECT_EQ(C().normalQuiz.questionAnswerCounter, 0);
    // This wording belongs to chapter one's explanation, which shows that the press was handled
    // there and not merely ignored.
    EXPECT_NE(Q().quiz.explainText->Text().find(" 글자는 ["), std::string::npos) << Q().quiz.explainText->Text();
}

} // namespace

// Right and wrong never by colour alone: the number of an answered word gets ○ or ×.
TEST_F(Crossword, AnAnsweredWordsNumberGetsARingOrACrossInItsVerdictColour)
{
    OpenInChapter();
    // Finds a question's mark through the cell that shows its number, so the test needs no fixed
    // positions. It returns null when no cell shows that number.
    auto markOf = [this](int question) -> engine::Label* {
        for (int r = 0; r < kCrosswordRows; ++r)
            for (int c = 0; c < kCrosswordColumns; ++c)
                if (Number(r, c) == std::to_string(question)) return Cell(r, c)->Child(2)->GetComponent<engine::Label>();
        return nullptr;
    };
    // Covers right and wrong for both one-digit and two-digit numbers.
    SelectAnswerNext(1, true);
    SelectAnswerNext(6, false);
    SelectAnswerNext(12, false);
    SelectAnswerNext(14, true);
    // The colour is an index into correctColor, so the ring goes with 0 and the cross with 1.
    const struct { int question; const char* mark; size_t colour; } expected[] = {
        {1, "○", 0}, {6, "×", 1}, {12, "×", 1}, {14, "○", 0}};
    for (const auto& e : expected) {
        engine::Label* mark = markOf(e.question);
        // An ASSERT, since the pointer is used on the next lines.
        ASSERT_NE(mark, nullptr) << "question " << e.question << " has no numbered cell";
        EXPECT_EQ(mark->Text(), e.mark) << "question " << e.question;
        EXPECT_EQ(mark->color, W().correctColor[e.colour]) << "question " << e.question;
        EXPECT_TRUE(mark->Object().ActiveInHierarchy());
    }
    // A two-digit number puts its mark further right than a one-digit one.
    EXPECT_GT(markOf(12)->Object().Transform().anchoredPosition.x, markOf(1)->Object().Transform().anchoredPosition.x);
    EXPECT_EQ(markOf(2)->Text(), "") << "an open question has no mark";
    game.Screenshot(std::string(HOMESTAY_BINARY_DIR) + "/shots/crossword_verdict_marks.png");

    // A fresh pass (the chapter again) starts without marks.
    W().StartCrosswordQuiz();
    for (const auto& e : expected) EXPECT_EQ(markOf(e.question)->Text(), "") << "question " << e.question;
}
