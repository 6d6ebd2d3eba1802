#pragma once
// One answer button of the multiple-choice window (and the check button of chapter three's
// sentence quiz). Its click judges the answer for whichever quiz runs, writes the explanation
// and passes the verdict to QuizManager::ExplainWindow. A button whose question has already
// been answered does nothing until the next question is shown.
#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace engine {
class Label;
} // namespace engine

class Btn_QuizAnswer : public engine::Component {
public:
    int32_t quizID = 0;        // kana-table index of the reading on this button
    int32_t yomiganaNum = 0;   // kana-table index of the kana asked about
    bool isCorrect = false;    // verdict of the latest click

    // Bound to the button's click by the quiz scene.
    void Btn_CheckAnswer();
    void QuizStoryFlow(int quizNum, int backgroundNum, std::string explainQuiz);

    // The label on the button's first child (the answer shown); null when there is none.
    engine::Label* AnswerLabel() const;
};
