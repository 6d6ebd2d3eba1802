#pragma once
// The whole game scene, with a Prologue for its kana tables when the lessons scene is not
// part of the game yet, booted to the title with a seeded random generator.
#include <gtest/gtest.h>

#include <string>

#include "app/game_scene.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "lessons/prologue.h"
#include "quiz/quiz_manager.h"
#include "story/game_manager.h"

namespace quiztest {

inline void BuildWithPrologue(engine::Scene& scene)
{
    BuildGameScene(scene);
    bool hasPrologue = false;
    scene.ForEach([&hasPrologue](engine::SceneObject& o) { hasPrologue = hasPrologue || o.GetComponent<Prologue>(); });
    if (!hasPrologue) {
        engine::Scene::BuildScope scope(scene);
        scene.CreateObject("Prologue")->AddComponent<Prologue>();
    }
}

class QuizGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Random::Seed(7);
        game.Boot(BuildWithPrologue);
        game.RunFrames(2);
        ASSERT_NE(QuizManager::ins, nullptr);
        ASSERT_NE(GameManager::ins, nullptr);
        ASSERT_NE(Prologue::ins, nullptr);
    }

    QuizManager& Q() { return *QuizManager::ins; }
    GameManager& G() { return *GameManager::ins; }

    // What the prologue does when its quiz phase begins.
    void OpenChapterOneQuiz()
    {
        G().chapter = GameManager::Chapter::one;
        G().progress = GameManager::Progress::play;
        Prologue::ins->progress = Prologue::Progress::quiz;
        Q().quiz.questionCount[0] = 4;
        Q().quiz.questionCount[1] = 1;
        Q().Quiz_RandomScript(true, false, 0);
        game.RunFrames(1);
    }

    std::string Answer(int label) { return Q().quiz.answerText[size_t(label)]->Text(); }
    engine::Button* AnswerButton(int label)
    {
        return Q().quiz.normalQuiz_Obj->FindPath("AnswerBtn" + std::to_string(label))->GetComponent<engine::Button>();
    }
    std::string AnswerPath(int label) { return "QuizManager/NormalQuiz/AnswerBtn" + std::to_string(label); }
    // The label that shows the right answer of the question on screen.
    int RightLabel()
    {
        if (Q().condition == QuizManager::Condition::hiragana) return Q().quiz.questionInt[3];
        const std::string& right = Q().quizStory[size_t(Q().quiz.questionCount[1] - 3)].answer;
        for (int i = 0; i < 4; ++i)
            if (Answer(i) == right) return i;
        return -1;
    }
    int WrongLabel() { return (RightLabel() + 1) % 4; }
    std::string ResultPicture() { return Q().quiz.explain_Obj->Child(3)->GetComponent<engine::Image>()->picture; }

    engine::testing::Harness game;
};

} // namespace quiztest
