#pragma once
// The whole game scene, booted headless, with chapter four's table and quiz at hand: cells by
// display row and column, the final quiz's labels and fields, the store.
#include <gtest/gtest.h>

#include <string>

#include "app/game_scene.h"
#include "chapter4/chapter_four.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "story/game_manager.h"
#include "story/story_ruby.h"

class ChapterFourScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.Boot(BuildGameScene);
        four = ChapterFour::ins;
        gm = GameManager::ins;
        ASSERT_TRUE(four && gm);
    }

    static std::string CellPath(size_t r, size_t c)
    {
        return "ChapterFour/FiveVerb/Grid/Row" + std::to_string(r) + "/Cell" + std::to_string(c);
    }
    engine::SceneObject* Cell(size_t r, size_t c) const { return four->verbsObj[r].widthObj[c]; }
    std::string CellText(size_t r, size_t c) const { return Cell(r, c)->Child(0)->GetComponent<engine::Label>()->Text(); }
    engine::Color CellColour(size_t r, size_t c) const { return Cell(r, c)->GetComponent<engine::Image>()->color; }
    std::string ExplainText() const { return four->quizExplainObj->Child(0)->GetComponent<engine::Label>()->Text(); }
    // What a label with ruby shows of an explanation: each reading's base, the rest as written.
    static std::string WithoutReadings(const std::string& markup) { return SplitStoryRuby(markup).text; }
    std::string PageText() const { return four->fiveVerbPageText->Text(); }
    void GoToPage(int page)
    {
        while (four->NowPage() != page) four->Btn_NextFiveVerb(true);
    }
    void TapOk(const std::string& path)
    {
        ASSERT_TRUE(game.Tap(path)) << game.LastError();
        game.RunFrames(1);
    }

    static std::string QuestionPath(int k) { return "ChapterFour/FinalQuiz/Question" + std::to_string(k); }
    engine::InputField* Field(int k) const { return four->finalAnswerInputField[size_t(k)]; }
    std::string QuestionText(int k) const { return four->finalQuestionText[size_t(k)]->Text(); }

    engine::testing::Harness game;
    ChapterFour* four = nullptr;
    GameManager* gm = nullptr;
};
