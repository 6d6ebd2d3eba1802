#include "crossword/btn_cross_word.h"

#include "crossword/word_puzzle_manager.h"
#include "game/expect.h"
#include "quiz/quiz_manager.h"

void Btn_CrossWord::TakePlace(int r, int c, int32_t number)
{
    row = r;
    column = c;
    num = number;
    isWork = true;
}

void Btn_CrossWord::Btn_SelectQuestion()
{
    WordPuzzleManager* m = WordPuzzleManager::ins;
    HS_EXPECT(m, "no WordPuzzleManager: BuildCrosswordScene builds it");
    // While an explanation is open the question on screen is answered and not yet closed.
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(q, "no QuizManager: BuildQuizScene must run before BuildCrosswordScene");
    if (q->IsAnswered()) return;
    const int32_t n = m->QuestionForCell(row, column, num);
    if (n != 0) m->SelectQuestion(n);
}
