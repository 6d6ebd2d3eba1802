/*
 * Moves chapter two from stage to stage by setting its own condition together with the quiz
 * engine's condition and the story engine's progress. Btn_FirstStory begins the first script,
 * ScriptEnd turns a finished script into the quiz that follows it, and SecondStory leads from the
 * crossword back to the story. The flag hasNextEpisode, set at the start, lets a crossword with
 * nothing to play go on to the second script instead of the title.
 */
#include "crossword/chapter_two.h"

#include "crossword/word_puzzle_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "game/expect.h"
#include "game/hub.h"
#include "game/shown.h"
#include "quiz/quiz_manager.h"
#include "story/game_manager.h"

namespace {

using game::SetShown;

} // namespace

void ChapterTwo::Awake() { engine::RegisterInstance(ins, this); }

void ChapterTwo::OnDestroy() { engine::UnregisterInstance(ins, this); }

// The chapter, the flag and the stage are set before the script starts, because ScriptEnd picks
// its branch by the stage when that script runs out.
void ChapterTwo::Btn_FirstStory()
{
    GameManager* gm = GameManager::ins;
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(gm, "no GameManager: BuildStoryScene must run before BuildCrosswordScene");
    HS_EXPECT(q, "no QuizManager: BuildQuizScene must run before BuildCrosswordScene");
    gm->chapter = GameManager::Chapter::two;
    q->quiz.hasNextEpisode = true;
    condition = Condition::story1;
    // A second pass in the same run asks the normal quiz from its first question again.
    normalQuiz.questionAnswerCounter = 0;
    gm->ProgressControl();
    StartTask(gm->MoveHiyori("4", "", 0));
    game::Hub::Of(GetScene()).showTitleScreen(false, false);
    if (!gm->textPanelObj.empty()) SetShown(gm->textPanelObj[0], true);
    gm->ScriptSeparate(kFirstScript);
}

// Acts in the two story stages only; in none, quiz and normalQuiz it changes nothing. Each branch
// leaves its story stage before opening the quiz, so a repeated call cannot open the same quiz
// twice.
void ChapterTwo::ScriptEnd()
{
    GameManager* gm = GameManager::ins;
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(gm, "no GameManager: BuildStoryScene must run before BuildCrosswordScene");
    HS_EXPECT(q, "no QuizManager: BuildQuizScene must run before BuildCrosswordScene");
    if (condition == Condition::story1) {
        q->condition = QuizManager::Condition::crossword;
        // Must stay ahead of OpenCrossWordQuiz: with no playable grid that call runs SecondStory,
        // which sets story2. Setting quiz afterwards would overwrite it, and the end of the second
        // script would then open no normal quiz.
        condition = Condition::quiz;
        gm->progress = GameManager::Progress::quiz;
        OpenCrossWordQuiz();
    } else if (condition == Condition::story2) {
        q->condition = QuizManager::Condition::story;
        condition = Condition::normalQuiz;
        gm->progress = GameManager::Progress::quiz;
        SetShown(q->quiz.normalQuiz_Obj, true);
        q->Btn_QuizNext();
    }
}

void ChapterTwo::OpenCrossWordQuiz()
{
    GameManager* gm = GameManager::ins;
    QuizManager* q = QuizManager::ins;
    WordPuzzleManager* m = WordPuzzleManager::ins;
    HS_EXPECT(gm, "no GameManager: BuildStoryScene must run before BuildCrosswordScene");
    HS_EXPECT(q, "no QuizManager: BuildQuizScene must run before BuildCrosswordScene");
    HS_EXPECT(m, "no WordPuzzleManager: BuildCrosswordScene builds it");
    // In the replay from the title the chapter is zero and Hiyori stays where she is.
    if (gm->chapter != GameManager::Chapter::zero) StartTask(gm->MoveHiyori("0", "", 0));
    // The clue is written into the second panel, beside the grid: that panel shows, whichever
    // one the last story line left open (the replay's introduction ends on the first).
    if (gm->textPanelObj.size() > 1) {
        SetShown(gm->textPanelObj[0], false);
        SetShown(gm->textPanelObj[1], true);
    }
    SetShown(m->subScriptNamePanel, false);
    SetShown(m->btnAnswerPanel, true);
    if (gm->scriptText.size() > 1 && gm->scriptText[1]) gm->scriptText[1]->SetText("");
    m->UseClueStyle(true);
    SetShown(q->quiz.crosswordQuiz_Obj, true);
    SetShown(gm->hiyori_Obj, false);
    m->StartCrosswordQuiz();
    // Blanks captions left from an earlier pass. An empty caption equals none of the fixed
    // choices.
    for (engine::SceneObject* b : m->btnAnswer) {
        engine::SceneObject* first = b ? b->Child(0) : nullptr;
        if (auto* label = first ? first->GetComponent<engine::Label>() : nullptr) label->SetText("");
    }
    // Asked only after StartCrosswordQuiz, when the panels are already open, so the path below has
    // to close them again.
    if (m->HasPlayableGrid()) return;

    // The files gave nothing to play (logged by the crossword): go on without it.
    SetShown(q->quiz.crosswordQuiz_Obj, false);
    SetShown(m->btnAnswerPanel, false);
    // Both conditions are needed: a replay has chapter zero and goes back to the title, while a
    // pass of the chapter goes on. The flag is cleared as it is used.
    if (gm->chapter == GameManager::Chapter::two && q->quiz.hasNextEpisode) {
        engine::Log::Line("ChapterTwo: the crossword is skipped; on to " + std::string(kSecondScript));
        q->quiz.hasNextEpisode = false;
        SecondStory();
    } else {
        engine::Log::Line("ChapterTwo: the crossword is skipped; back to the title");
        gm->BackTitle();
    }
}

// Takes back what OpenCrossWordQuiz changed for the clue: Hiyori and the name panel show again and
// the clue style goes off. It does not hide the grid or the answer panel; the skip path does that
// itself before calling here.
void ChapterTwo::SecondStory()
{
    GameManager* gm = GameManager::ins;
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(gm, "no GameManager: BuildStoryScene must run before BuildCrosswordScene");
    HS_EXPECT(q, "no QuizManager: BuildQuizScene must run before BuildCrosswordScene");
    gm->progress = GameManager::Progress::play;
    q->condition = QuizManager::Condition::story;
    condition = Condition::story2;
    SetShown(gm->hiyori_Obj, true);
    WordPuzzleManager* m = WordPuzzleManager::ins;
    HS_EXPECT(m, "no WordPuzzleManager: BuildCrosswordScene builds it");
    SetShown(m->subScriptNamePanel, true);
    m->UseClueStyle(false);
    StartTask(gm->MoveHiyori("4", "4", 0));
    gm->ScriptSeparate(kSecondScript);
}

// With the stage at none, a script that ends later finds no branch in ScriptEnd. StopAllTasks ends
// the moves this component began with StartTask.
void ChapterTwo::ResetForTitle()
{
    condition = Condition::none;
    normalQuiz.questionAnswerCounter = 0;
    StopAllTasks();
    WordPuzzleManager* m = WordPuzzleManager::ins;
    HS_EXPECT(m, "no WordPuzzleManager: BuildCrosswordScene builds it");
    m->ResetForTitle();
    m->UseClueStyle(false);
}
