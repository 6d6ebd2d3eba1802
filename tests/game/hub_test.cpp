// The hub between the game's managers: unwired links are harmless, the title reset runs every
// joined manager in order, a whole game wires every link, and a wiring error is said once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_hub_wiring.h"
#include "app/game_scene.h"
#include "effects/effects_scene.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/testing/harness.h"
#include "game/expect.h"
#include "game/hub.h"
#include "lessons/lessons_scene.h"
#include "lessons/prologue.h"
#include "quiz/quiz_manager.h"
#include "sound/option_manager.h"
#include "sound/sound_scene.h"
#include "story/game_manager.h"
#include "story/story_scene.h"
#include "title/title_scene.h"

namespace {

TEST(Hub, UnwiredLinkDoesNothingAndAnswersDefault)
{
    engine::Scene scene;
    game::Hub& hub = game::Hub::Of(scene);
    hub.playEffect(game::Effect::right);
    EXPECT_FALSE(hub.optionDialogOpen());
    EXPECT_EQ(hub.clipCount(game::Channel::music), 0u);
    EXPECT_EQ(hub.quizReplayChoice(), "");
    hub.ResetForTitle();   // nobody joined: nothing to run
}

TEST(Hub, WiredLinkCallsThroughInTheSameCall)
{
    engine::Scene scene;
    game::Hub& hub = game::Hub::Of(scene);
    std::vector<int> played;
    hub.playEffect.Wire([&played](game::Effect e) { played.push_back(int(e)); });
    hub.playEffect(game::Effect::firework);
    hub.playEffect(game::Effect::quizComplete);
    EXPECT_EQ(played, (std::vector<int>{5, 9})) << "numbers from the art sheet's effect list";
    EXPECT_EQ(&game::Hub::Of(scene), &hub) << "one hub a scene";
}

TEST(Hub, TitleResetRunsJoinedManagersInJoinOrder)
{
    engine::Scene scene;
    game::Hub& hub = game::Hub::Of(scene);
    std::string order;
    hub.JoinTitleReset([&order] { order += "story "; });
    hub.JoinTitleReset([&order] { order += "quiz "; });
    hub.ResetForTitle();
    hub.ResetForTitle();
    EXPECT_EQ(order, "story quiz story quiz ");
}

TEST(Hub, WholeGameWiresEveryLink)
{
    engine::testing::Harness game;
    game.Boot(BuildGameScene);
    EXPECT_EQ(game.Logs().Count("wiring error"), 0u);
    for (const std::string& line : game.Logs().Lines())
        EXPECT_EQ(line.find("wiring error"), std::string::npos) << line;
}

void NeedsIt(const int* p, int& reached)
{
    HS_EXPECT(p, "no test manager: BuildTestScene must run first");
    ++reached;
}

TEST(Expect, MissingManagerIsSaidOnceAndTheCallStops)
{
    engine::Log::Capture log;
    int reached = 0;
    NeedsIt(nullptr, reached);
    NeedsIt(nullptr, reached);
    const int there = 1;
    NeedsIt(&there, reached);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(log.Count("wiring error: no test manager: BuildTestScene must run first"), 1u);
}


// The title reset reaches every manager of the whole game through the hub's list: a chapter
// left in the middle (a lesson open, a quiz on screen, both dialogs up) comes back clean.
TEST(Hub, TitleResetCleansEveryJoinedManager)
{
    engine::testing::Harness game;
    game.Boot(BuildGameScene);
    game.RunFrames(2);
    GameManager& gm = *GameManager::ins;
    Prologue& p = *Prologue::ins;
    QuizManager& q = *QuizManager::ins;
    OptionManager& om = *OptionManager::ins;

    gm.chapter = GameManager::Chapter::one;
    gm.progress = GameManager::Progress::play;
    gm.textPanelObj[0]->SetActive(true);
    p.progress = Prologue::Progress::study2;
    p.hasNextEpisode = true;
    q.condition = QuizManager::Condition::story;
    q.quiz.normalQuiz_Obj->SetActive(true);
    om.option.mainObj->SetActive(true);
    om.exit.mainObj->SetActive(true);

    game::Hub::Of(game.GetScene()).backToTitle();

    EXPECT_EQ(gm.chapter, GameManager::Chapter::zero);
    EXPECT_EQ(gm.progress, GameManager::Progress::title);
    EXPECT_FALSE(gm.textPanelObj[0]->ActiveSelf());
    EXPECT_EQ(gm.ScriptName(), "001_Prologue");
    EXPECT_EQ(p.progress, Prologue::Progress::none);
    EXPECT_FALSE(p.hasNextEpisode);
    EXPECT_EQ(q.condition, QuizManager::Condition::none);
    EXPECT_FALSE(q.quiz.normalQuiz_Obj->ActiveSelf());
    EXPECT_FALSE(om.option.mainObj->ActiveSelf());
    EXPECT_FALSE(om.exit.mainObj->ActiveSelf());
    EXPECT_TRUE(game.Find("MainTitleManager/MainTitlePanel")->ActiveSelf());
}

// A game built without its quiz: a call the quiz answers names the builder that is missing,
// once however often it is made, and does nothing.
TEST(Hub, MissingManagerNamesTheBuilderToRunOnce)
{
    engine::testing::Harness game;
    game.Boot([](engine::Scene& s) {
        BuildEffectsScene(s);
        BuildStoryScene(s);
        BuildLessonsScene(s);
        BuildTitleScene(s);
        BuildStoryCurtain(s);
        BuildSoundScene(s);
        WireGameHub(s);
    });
    const char* said = "wiring error: no QuizManager: BuildQuizScene must run before WireGameHub";
    const size_t before = game.Logs().Count(said);
    game::Hub& hub = game::Hub::Of(game.GetScene());
    hub.openChapterOneQuiz();
    hub.openChapterOneQuiz();
    EXPECT_EQ(game.Logs().Count(said), before + 1);
}

} // namespace
