#pragma once
// One of the crossword's three answer buttons. A tap judges its caption against the answer
// table's right answer for the selected question, opens the explanation with the verdict,
// reveals the question's word in the colour of the verdict and counts the question as done.
// One answer per question: a second tap (on this or another answer button) before the
// explanation is closed, or with no open question selected, judges nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class Btn_CrossWordCheckAnswer : public engine::Component {
public:
    int32_t num = 0;                                 // the question answered last
    std::vector<int32_t> xAnswerCoord = std::vector<int32_t>(16, 0);   // rows of its cells
    std::vector<int32_t> yAnswerCoord = std::vector<int32_t>(16, 0);   // columns, by index
    std::string answer;                              // its right answer

    // The answer button's tap handler.
    void Btn_CrossWordAnswerCheck();
    // Reveals the cells of question `num` in textColor.
    void CheckBlock();
    // Counts the question and writes the explanation.
    void ExplainQuestion();

private:
    engine::Color textColor;
    int verdict = 0;   // 0 right, 1 wrong: index into the manager's correctColor
};
