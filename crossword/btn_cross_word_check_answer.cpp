/*
 * Judges a tap by comparing the button's own caption with the stored answer of the selected
 * question, then passes the verdict to the quiz engine. Btn_CrossWordAnswerCheck fills num, answer
 * and verdict first; CheckBlock and ExplainQuestion take no arguments and read those fields, so
 * they must run after it.
 */
#include "crossword/btn_cross_word_check_answer.h"

#include "crossword/crossword_data.h"
#include "crossword/word_puzzle_manager.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/expect.h"
#include "quiz/quiz_manager.h"

void Btn_CrossWordCheckAnswer::Btn_CrossWordAnswerCheck()
{
    WordPuzzleManager* m = WordPuzzleManager::ins;
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(m, "no WordPuzzleManager: BuildCrosswordScene builds it");
    HS_EXPECT(q, "no QuizManager: BuildQuizScene must run before BuildCrosswordScene");
    // Tested before num and answer change, so a refused tap leaves the values of the last judged
    // question as they were.
    if (q->IsAnswered() || !m->IsOpen(m->questionNum)) return;
    num = m->questionNum;
    // Questions count from 1, the table from 0: question 5 reads entry 4, field 1.
    answer = m->wordText.chapterTwoExplainText[size_t(num - 1)][1];
    engine::SceneObject* first = Object().Child(0);
    engine::Label* caption = first ? first->GetComponent<engine::Label>() : nullptr;
    // The match is exact, so one extra space makes it wrong; a button without a child or label is
    // also judged wrong.
    const bool right = caption && caption->Text() == answer;
    q->ExplainWindow(right);
    verdict = right ? 0 : 1;
    if (size_t(verdict) < m->correctColor.size()) textColor = m->correctColor[size_t(verdict)];
    CheckBlock();
    ExplainQuestion();
    // Answered: the choices stay in view under the explanation, greyed, until the next step.
    for (engine::SceneObject* b : m->btnAnswer)
        if (auto* button = b ? b->GetComponent<engine::Button>() : nullptr) button->interactable = false;
}

void Btn_CrossWordCheckAnswer::CheckBlock()
{
    WordPuzzleManager* m = WordPuzzleManager::ins;
    HS_EXPECT(m, "no WordPuzzleManager: BuildCrosswordScene builds it");
    if (num < 1 || num > kCrosswordQuestions) return;
    const CrosswordWord& word = CrosswordTables::Words()[size_t(num - 1)];
    // Clearing drops the sixteen starting zeros, so both lists end as long as the word: question 4
    // leaves rows 3, 3 and columns 10, 11.
    xAnswerCoord.clear();
    yAnswerCoord.clear();
    for (const CrosswordCell& c : word.cells) {
        xAnswerCoord.push_back(c.row);
        yAnswerCoord.push_back(c.column);
        m->CrossWordBlockTextDisplay(c.row, c.column);
    }
    // Colours the letters and switches off what no open word needs any more.
    m->MarkAnswered(num, verdict);
}

void Btn_CrossWordCheckAnswer::ExplainQuestion()
{
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(q, "no QuizManager: BuildQuizScene must run before BuildCrosswordScene");
    // num is 0 until a first answer, which would make the index below wrap around.
    if (num < 1 || num > kCrosswordQuestions) return;
    if (q->quiz.questionCount.size() > 3) q->quiz.questionCount[3] += 1;
    if (q->quiz.explainText)
        q->quiz.explainText->SetText(std::to_string(num) + "번의 답은 <color=magenta>" + answer + "</color>\n" +
                                     CrosswordTables::Explanations()[size_t(num - 1)]);
}
