#include "quiz/quiz_replay.h"

#include <string>

#include "engine/core/log.h"
#include "game/expect.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "game/hub.h"
#include "lessons/prologue.h"
#include "quiz/quiz_manager.h"
#include "story/game_manager.h"


namespace {

void SetShown(engine::SceneObject* o, bool on)
{
    if (o && o->ActiveSelf() != on) o->SetActive(on);
}

} // namespace

void QuizReplay::Btn_QuizReplay()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, "no GameManager: BuildStoryScene must run before BuildQuizScene");
    // The title keeps the entry's name, hides its notice and start button and moves the select aside.
    game::Hub::Of(GetScene()).openQuizReplay(Object().Name());
    gm->progress = GameManager::Progress::play;
    StartTask(gm->MoveHiyori("0", "", 0));
    if (gm->textPanelObj.size() > 1) SetShown(gm->textPanelObj[1], true);
    gm->ScriptSeparate("QuizMain");
    gm->isCanTouch = true;
}

// A replay entry whose chapter has not been built yet would leave the player in an empty
// replay, so it stays disabled.
bool QuizReplay::QuizAvailable() const
{
    const std::string& name = Object().Name();
    QuizManager* q = QuizManager::ins;
    if (!q) return false;
    if (name == "ChapterOnePanel") return !q->quizHiragana.empty() && q->quizStory.size() > 1;
    if (name == "ChapterTwoPanel") return bool(q->chapterTwo.OpenCrossWordQuiz);
    if (name == "ChapterThreePanel") return bool(q->chapterThree.QuizSentence);
    if (name == "ChapterFourPanel") return bool(q->chapterFour.FinalQuiz);
    return true;
}

void QuizReplay::Update()
{
    if (auto* button = Object().GetComponent<engine::Button>()) button->interactable = QuizAvailable();
    GameManager* gm = GameManager::ins;
    if (gm && gm->progress == GameManager::Progress::play && gm->chapter == GameManager::Chapter::zero)
        StartTask(QuizReplay_Support());
}

engine::Task QuizReplay::QuizReplay_Support()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT_CO(gm, "no GameManager: BuildStoryScene must run before BuildQuizScene");
    const GameManager::ScriptData& sd = gm->scriptData;
    if (sd.scriptLineNum < int32_t(sd.scriptString.size()) - 1) co_return;
    gm->progress = GameManager::Progress::quizReplay;
    const std::string select = game::Hub::Of(GetScene()).quizReplayChoice();
    engine::Log::Line(select);
    QuizManager* q = QuizManager::ins;
    if (select == "ChapterOnePanel" && q) {
        if (Prologue::ins) Prologue::ins->progress = Prologue::Progress::quiz;
        gm->chapter = GameManager::Chapter::one;
        q->Quiz_RandomScript(true, false, 0);
    } else if (select == "ChapterTwoPanel" && q) {
        q->condition = QuizManager::Condition::crossword;
        if (q->chapterTwo.setCondition) q->chapterTwo.setCondition(QuizManager::kChapterConditionQuiz);
        if (q->chapterTwo.OpenCrossWordQuiz) q->chapterTwo.OpenCrossWordQuiz();
    } else if (select == "ChapterThreePanel" && q) {
        q->condition = QuizManager::Condition::sentence;
        if (q->chapterThree.setCondition) q->chapterThree.setCondition(QuizManager::kChapterConditionQuiz);
        if (q->chapterThree.QuizSentence) q->chapterThree.QuizSentence();
    } else if (select == "ChapterFourPanel" && q) {
        if (q->chapterFour.FinalQuiz) q->chapterFour.FinalQuiz();
    } else {
        co_await engine::NextFrame();
    }
}
