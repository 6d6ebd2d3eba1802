/*
 * Fills the scene's hub with the callbacks through which one manager reaches another without
 * including it. WireGameHub takes the hub once and hands it to one Join function after another,
 * and the order of those calls is the order of the title reset. A Join captures no manager, except
 * that JoinTitle looks the title up at once and keeps its pointer, so the title object must
 * already be built. The lookups made at call time go through HS_EXPECT, or through HS_EXPECT_OR
 * where the link has to return a value. Links still unwired after the last Join are logged.
 */
#include "app/game_hub_wiring.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chapter3/chapter_three.h"
#include "chapter4/chapter_four.h"
#include "crossword/chapter_two.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/expect.h"
#include "game/hub.h"
#include "game/shown.h"
#include "lessons/prologue.h"
#include "quiz/quiz_manager.h"
#include "sound/option_manager.h"
#include "sound/sound_manager.h"
#include "story/game_manager.h"
#include "title/main_title.h"

// The links resolve each manager when they are called, not when they are wired: the builders
// run inside a build scope, and a manager registers itself (`ins`) only when it wakes.

void WireGameHub(engine::Scene& scene)
{
    game::Hub& hub = game::Hub::Of(scene);
    // One line a manager, lowest first: the title reset runs their ResetForTitle in this order.
    // A new manager joins here at its layer (see game_hub_wiring.h for the five steps).
    JoinStory(hub, scene);
    JoinLessons(hub, scene);
    JoinQuiz(hub, scene);

    // The chapters follow the quiz and precede the title, so their resets run after those of the
    // story, the lessons and the quiz.
    JoinChapterTwo(hub, scene);

    JoinChapterThree(hub, scene);

    JoinChapterFour(hub, scene);

    // Adds no title reset of its own, so its place here does not affect the reset order; it does
    // need the title object to exist already.
    JoinTitle(hub, scene);
    // Joined last, so the option manager's reset ends the title reset.
    JoinSound(hub, scene);

    // Must follow every Join, since a link counts as missing until it is wired. A gap is only
    // logged and the game goes on, so a forgotten Join shows up in the log at start instead of at
    // the first call.
    for (const std::string& link : hub.UnwiredLinks())
        engine::Log::Line("wiring error: hub link " + link + " is not wired: its manager's Join must run in WireGameHub");
}

// Story wires no links, only its reset. The scene parameter is unused but keeps the signature the
// same for each Join.
void JoinStory(game::Hub& hub, engine::Scene& scene)
{
    (void)scene;
    hub.JoinTitleReset([] {
        GameManager* gm = GameManager::ins;
        HS_EXPECT(gm, "no GameManager: BuildStoryScene must run before WireGameHub");
        gm->ResetForTitle();
    });
}

void JoinLessons(game::Hub& hub, engine::Scene& scene)
{
    (void)scene;
    hub.JoinTitleReset([] {
        Prologue* p = Prologue::ins;
        HS_EXPECT(p, "no Prologue: BuildLessonsScene must run before WireGameHub");
        p->ResetForTitle();
    });
    // True for any progress other than none. The link must return a bool, so a missing Prologue is
    // reported and answered with false.
    hub.inPrologue.Wire([] {
        Prologue* p = Prologue::ins;
        HS_EXPECT_OR(p, false, "no Prologue: BuildLessonsScene must run before WireGameHub");
        return p->progress != Prologue::Progress::none;
    });
    hub.prologueScriptEnd.Wire([] {
        Prologue* p = Prologue::ins;
        HS_EXPECT(p, "no Prologue: BuildLessonsScene must run before WireGameHub");
        p->ScriptEnded();
    });
}

void JoinQuiz(game::Hub& hub, engine::Scene& scene)
{
    (void)scene;
    hub.JoinTitleReset([] {
        QuizManager* q = QuizManager::ins;
        HS_EXPECT(q, "no QuizManager: BuildQuizScene must run before WireGameHub");
        q->ResetForTitle();
    });
    hub.setKanaButtons.Wire([](bool on) {
        QuizManager* q = QuizManager::ins;
        HS_EXPECT(q, "no QuizManager: BuildQuizScene must run before WireGameHub");
        q->SetKanaButtons(on);
    });
    // The list arrives by value, so it can be moved into the quiz, replacing the previous list.
    hub.listKanaButtons.Wire([](std::vector<engine::SceneObject*> buttons) {
        QuizManager* q = QuizManager::ins;
        HS_EXPECT(q, "no QuizManager: BuildQuizScene must run before WireGameHub");
        // The same set every tap: one list, not one more copy of it per tap.
        q->quiz.alphabetBtn = std::move(buttons);
    });
    hub.openChapterOneQuiz.Wire([] {
        QuizManager* q = QuizManager::ins;
        HS_EXPECT(q, "no QuizManager: BuildQuizScene must run before WireGameHub");
        q->OpenChapterOneQuiz();
    });
    hub.quizOnScreen.Wire([] {
        QuizManager* q = QuizManager::ins;
        HS_EXPECT_OR(q, false, "no QuizManager: BuildQuizScene must run before WireGameHub");
        return q->QuizOnScreen();
    });
}

void JoinChapterTwo(game::Hub& hub, engine::Scene& scene)
{
    (void)scene;
    hub.JoinTitleReset([] {
        ChapterTwo* c2 = ChapterTwo::ins;
        HS_EXPECT(c2, "no ChapterTwo: BuildCrosswordScene must run before WireGameHub");
        c2->ResetForTitle();
    });
    hub.chapterTwoScriptEnd.Wire([] {
        ChapterTwo* c2 = ChapterTwo::ins;
        HS_EXPECT(c2, "no ChapterTwo: BuildCrosswordScene must run before WireGameHub");
        c2->ScriptEnd();
    });
}

void JoinChapterThree(game::Hub& hub, engine::Scene& scene)
{
    (void)scene;
    hub.JoinTitleReset([] {
        ChapterThree* c3 = ChapterThree::ins;
        HS_EXPECT(c3, "no ChapterThree: BuildChapterThreeScene must run before WireGameHub");
        c3->ResetForTitle();
    });
    // Splits a script code into a panel number and a show or hide flag: "301" gives (1, true),
    // "302" gives (2, true), "310" gives (1, false), and any other code falls through to (2,
    // false). A new code therefore hides panel 2 unless it is added to both tests.
    hub.chapterThreeCue.Wire([](std::string code) {
        ChapterThree* c3 = ChapterThree::ins;
        HS_EXPECT(c3, "no ChapterThree: BuildChapterThreeScene must run before WireGameHub");
        const bool shown = code == "301" || code == "302";
        c3->ShowExplain(code == "301" || code == "310" ? 1 : 2, shown);
    });
    hub.chapterThreeScriptEnd.Wire([] {
        ChapterThree* c3 = ChapterThree::ins;
        HS_EXPECT(c3, "no ChapterThree: BuildChapterThreeScene must run before WireGameHub");
        c3->ScriptEnded();
    });
}

// Unlike the other Joins, this one resolves its manager while wiring, and the links hold that raw
// pointer. The title must therefore outlive the hub's links; replacing it would mean running this
// again.
void JoinTitle(game::Hub& hub, engine::Scene& scene)
{
    // The title has no `ins`: it is the component on "MainTitleManager", there for the whole run.
    engine::SceneObject* titleObj = scene.FindPath("MainTitleManager");
    // A missing object and a missing component both end as null, so the single check below covers
    // the two cases.
    MainTitle* title = titleObj ? titleObj->GetComponent<MainTitle>() : nullptr;
    HS_EXPECT(title, "no MainTitle: BuildTitleScene must run before WireGameHub");
    // The managers below keep a pointer to the title as their fields always had; they call it
    // through the hub.
    scene.ForEach([title](engine::SceneObject& o) {
        // Found by component rather than through `ins`, which is still unset for managers that
        // have not woken when the wiring runs.
        if (auto* gm = o.GetComponent<GameManager>()) gm->mainTitle = title;
        if (auto* p = o.GetComponent<Prologue>()) p->mainTitle = title;
    });
    hub.backToTitle.Wire([title] { title->First_Script(); });
    hub.showTitleScreen.Wire([title](bool panel, bool background) { title->ShowTitleScreen(panel, background); });
    hub.hideChapterSelect.Wire([title] { title->HideChapterSelect(); });
    hub.showStartPrompt.Wire([title] { title->ShowStartPrompt(); });
    hub.openQuizReplay.Wire([title](std::string entry) { title->OpenQuizReplay(std::move(entry)); });
    // Reads the string on each call, so the caller gets the latest choice and not the one present
    // at wiring.
    hub.quizReplayChoice.Wire([title] { return title->mainTitleController.quizReplaySelectString; });
}

// Serves two managers: the sound links go to SoundManager, while the title reset and the dialog
// links go to OptionManager. SoundManager itself has no part in the reset.
void JoinSound(game::Hub& hub, engine::Scene& scene)
{
    (void)scene;
    // The enumerator's number is what SoundEffectPlay receives, so reordering game::Effect changes
    // which number each caller sends. The music link below depends on game::Music in the same way.
    hub.playEffect.Wire([](game::Effect e) {
        SoundManager* sm = SoundManager::ins;
        HS_EXPECT(sm, "no SoundManager: BuildSoundScene must run before WireGameHub");
        sm->SoundEffectPlay(int(e));
    });
    hub.playMusic.Wire([](game::Music m) {
        SoundManager* sm = SoundManager::ins;
        HS_EXPECT(sm, "no SoundManager: BuildSoundScene must run before WireGameHub");
        sm->BackGroundMusicPlay(int(m));
    });
    hub.scriptCue.Wire([](game::Channel channel, std::optional<size_t> index) {
        SoundManager* sm = SoundManager::ins;
        HS_EXPECT(sm, "no SoundManager: BuildSoundScene must run before WireGameHub");
        sm->ScriptCue(channel, index);
    });
    // The fallback is written as size_t(0) so that both return paths of the lambda have the same
    // type; a plain 0 would be an int.
    hub.clipCount.Wire([](game::Channel channel) {
        SoundManager* sm = SoundManager::ins;
        HS_EXPECT_OR(sm, size_t(0), "no SoundManager: BuildSoundScene must run before WireGameHub");
        return sm->ClipCount(channel);
    });
    hub.JoinTitleReset([] {
        OptionManager* om = OptionManager::ins;
        HS_EXPECT(om, "no OptionManager: BuildSoundScene must run before WireGameHub");
        om->ResetForTitle();
    });
    hub.toggleOptionDialog.Wire([] {
        OptionManager* om = OptionManager::ins;
        HS_EXPECT(om, "no OptionManager: BuildSoundScene must run before WireGameHub");
        om->Btn_OptionGear();
    });
    hub.optionDialogOpen.Wire([] {
        OptionManager* om = OptionManager::ins;
        HS_EXPECT_OR(om, false, "no OptionManager: BuildSoundScene must run before WireGameHub");
        // The null test comes first, so a dialog object that was never set counts as closed.
        return om->option.mainObj && om->option.mainObj->ActiveInHierarchy();
    });
}

// Defined after the title and sound but called before them: the order in WireGameHub decides the
// reset, not the order of definitions.
void JoinChapterFour(game::Hub& hub, engine::Scene& scene)
{
    (void)scene;
    hub.JoinTitleReset([] {
        ChapterFour* four = ChapterFour::ins;
        HS_EXPECT(four, "no ChapterFour: BuildChapterFourScene must run before WireGameHub");
        four->ResetForTitle();
    });
    hub.openVerbTable.Wire([] {
        ChapterFour* four = ChapterFour::ins;
        HS_EXPECT(four, "no ChapterFour: BuildChapterFourScene must run before WireGameHub");
        four->OpenVerbTableByCode();
    });
    hub.chapterFourScriptEnd.Wire([] {
        ChapterFour* four = ChapterFour::ins;
        HS_EXPECT(four, "no ChapterFour: BuildChapterFourScene must run before WireGameHub");
        four->ScriptEnded();
    });
    // One answer for two windows: true when either the five-verb window or the final quiz is on
    // screen.
    hub.lessonWindowOnScreen.Wire([] {
        ChapterFour* four = ChapterFour::ins;
        HS_EXPECT_OR(four, false, "no ChapterFour: BuildChapterFourScene must run before WireGameHub");
        return game::OnScreen(four->fiveVerbObj) || game::OnScreen(four->finalQuizObj);
    });
}
