#pragma once
// The title screen: the title panel with its blinking start prompt, the chapter select that
// fades in over it (one button per chapter, each with its success rate), the start of a
// chapter behind the full-screen overlay, and the title character's greetings. It also owns
// the title reset First_Script that every way back to the title goes through.
//
// Sits on the scene object "MainTitleManager", where the story engine finds it. The fields
// are filled by the title scene's builder (title/title_scene.cpp).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "story/game_manager.h"

namespace engine {
class Label;
class SceneObject;
} // namespace engine

class MainTitle : public engine::Component {
public:
    struct MainTitleController {
        engine::SceneObject* mainTitlePanel = nullptr;
        engine::SceneObject* mainTlteImageObj = nullptr;     // hidden while the select is open
        engine::SceneObject* mainTitleBackground = nullptr;
        engine::SceneObject* startBtn = nullptr;             // child 0: the prompt label (own CanvasGroup)
        engine::SceneObject* chapterSelectObj = nullptr;     // CanvasGroup; child 0 / child 0: the list
        engine::SceneObject* chapterTitlePanel = nullptr;
        std::vector<engine::SceneObject*> chapterBtn;
        std::vector<engine::Label*> quizCounterText;         // the last one keeps its own text
        std::string quizReplaySelectString;
        engine::SceneObject* btn_speechBubble = nullptr;     // child 0: Japanese, child 1: Korean
        std::array<std::string, 5> jpnHiyoriString{
            "おはようございます", "今日も頑張って勉強しましょう", "何かわからないことがあったら…",
            "えへへ～", "わーい！"};
        std::array<std::string, 5> korHiyoriString{
            "안녕하세요", "오늘도 힘내서 공부해 봐요", "모르는 게 있으면…", "에헤헤~", "와아~!"};
        int32_t scriptNum = 0;
        engine::SceneObject* projectNoticeText = nullptr;
    };

    bool isMoveing = false;   // the chapter select is fading in or out
    MainTitleController mainTitleController;
    // Questions in each chapter's quiz, for the success rates; the title scene sets them from
    // the shared game state's totals, as the quiz manager does its own.
    std::vector<int32_t> questionTotals;
    // How many kana are due for review today, under the start prompt; hidden when none are.
    engine::Label* reviewCountText = nullptr;
    void ShowReviewCount();
    static std::string ReviewCountText(int due);

    void Start() override;
    void Update() override;
    double NextWake() const override;

    void Btn_StartGame();
    // The chapter select's back button: fades it out as the back key does (not while it fades).
    void Btn_CloseChapterSelect();
    void Btn_ChapterOneStart();
    void Btn_ChapterTwoStart();
    void Btn_ChapterThreeStart();
    void Btn_ChapterFourStart();
    void ChapterStart_Support(GameManager::Chapter _chapter);
    // Fades the chapter select to canvasAlphaValue over waitTime seconds of game time.
    engine::Task StartGame_Support(bool chapterSelecterActive, int canvasAlphaValue, float waitTime);
    // Waits for a fresh touch on the full-screen overlay, then starts the chosen chapter.
    engine::Task GameStartBtn_Support();
    void First_Script();
    // What the managers below ask of the title through the hub.
    void ShowTitleScreen(bool panel, bool background);
    void HideChapterSelect();
    void ShowStartPrompt();
    // A quiz replay entry was chosen: the title keeps its name and steps aside for the quiz.
    void OpenQuizReplay(std::string entry);
    void QuizRateCalculate();
    // The greeting bubble: a new line every 4 seconds while the title is shown.
    engine::Task MainTitleHiyoriScript();

    // One success-rate label's text for s stored correct answers out of t.
    static std::string QuizRateText(int32_t s, int32_t t);

    static constexpr const char* kStartPrompt = "터치하여 게임 시작";
    static constexpr const char* kChapterStarting = "게임이 곧 시작됩니다";
    // What the start overlay says while it waits for the touch.
    static constexpr const char* kTouchToBegin = "화면을 터치하면 시작합니다";

private:
    engine::Label* PromptLabel() const;
    // The greeting task of the last title reset (each reset stops the one before).
    engine::TaskHandle talk;
};
