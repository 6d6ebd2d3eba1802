#pragma once
// A quiz replay entry on the title's chapter select. Its scene object's name picks the quiz
// ("ChapterOnePanel" … "ChapterFourPanel"). Pressing it plays "QuizMain"; once that script
// has reached its last line, the chosen quiz opens with the game in progress quizReplay.
#include "engine/core/component.h"
#include "engine/core/task.h"

class QuizReplay : public engine::Component {
public:
    void Update() override;

    // Bound to the entry's click.
    void Btn_QuizReplay();
    // Started every frame while "QuizMain" plays from the title; ends at once until the
    // script is at its last line, then opens the quiz (only the first task to get there).
    engine::Task QuizReplay_Support();

    // The entry's quiz exists in this build (its chapter has filled the quiz manager's link).
    bool QuizAvailable() const;
};
