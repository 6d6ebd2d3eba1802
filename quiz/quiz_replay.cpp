#include "quiz/quiz_replay.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "game/expect.h"
#include "game/hub.h"
#include "game/shown.h"
#include "lessons/prologue.h"
#include "quiz/quiz_manager.h"
#include "story/game_manager.h"


using game::SetShown;

namespace {

constexpr const char* kNoStory = "no GameManager: BuildStoryScene must run before BuildQuizScene";
constexpr const char* kNoQuiz = "no QuizManager: the replay entries are built by BuildQuizScene with it";

} // namespace

void QuizReplay::Btn_QuizReplay()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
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
    HS_EXPECT_OR(q, false, kNoQuiz);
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
    HS_EXPECT(gm, kNoStory);
    if (gm->progress == GameManager::Progress::play && gm->chapter == GameManager::Chapter::zero)
        StartTask(QuizReplay_Support());
}

engine::Task QuizReplay::QuizReplay_Support()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT_CO(gm, kNoStory);
    const GameManager::ScriptData& sd = gm->scriptData;
    if (sd.scriptLineNum < int32_t(sd.scriptString.size()) - 1) co_return;
    gm->progress = GameManager::Progress::quizReplay;
    const std::string select = game::Hub::Of(GetScene()).quizReplayChoice();
    engine::Log::Line(select);
    QuizManager* q = QuizManager::ins;
    HS_EXPECT_CO(q, kNoQuiz);
    // The replayed quiz stands as the chapter's: Hiyori drops the title's raised hand (it
    // reached under the quiz window) and her reactions end standing; the title sets it again.
    if (gm->animHiyori) gm->animHiyori->SetBool("isMainTitle", false);
    if (select == "ChapterOnePanel") {
        Prologue* p = Prologue::ins;
        HS_EXPECT_CO(p, "no Prologue: BuildLessonsScene must run before BuildQuizScene");
        p->progress = Prologue::Progress::quiz;
        gm->chapter = GameManager::Chapter::one;
        // As the chapter's quiz stands: Hiyori beside the quiz window over the narrow panel,
        // where the celebration's line is written; Hibiki off stage; the panel and its plate
        // cleared for the quiz.
        StartTask(gm->MoveHiyori("0", "8", 0.5f));
        gm->ShowLine("");
        q->Quiz_RandomScript(true, false, 0);
    } else if (select == "ChapterTwoPanel") {
        q->condition = QuizManager::Condition::crossword;
        if (q->chapterTwo.setCondition) q->chapterTwo.setCondition(QuizManager::kChapterConditionQuiz);
        if (q->chapterTwo.OpenCrossWordQuiz) q->chapterTwo.OpenCrossWordQuiz();
    } else if (select == "ChapterThreePanel") {
        q->condition = QuizManager::Condition::sentence;
        if (q->chapterThree.setCondition) q->chapterThree.setCondition(QuizManager::kChapterConditionQuiz);
        if (q->chapterThree.QuizSentence) q->chapterThree.QuizSentence();
    } else if (select == "ChapterFourPanel") {
        if (q->chapterFour.FinalQuiz) q->chapterFour.FinalQuiz();
    } else {
        co_await engine::NextFrame();
    }
}
