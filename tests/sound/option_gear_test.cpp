// Options on screen wherever the game is: a gear on the story, lesson and quiz screens, the
// dialog's buttons for where the game is (back to the title in play, quit on the title, also
// after a chapter), the exit question alone on screen, and a way back from the chapter select.
#include <gtest/gtest.h>

#include <string>

#include "app/game_scene.h"
#include "engine/core/scene.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "lessons/prologue.h"
#include "sound/option_manager.h"
#include "story/game_manager.h"
#include "title/main_title.h"

using engine::testing::Harness;

namespace {

const char* const kStart = "MainTitleManager/MainTitlePanel/StartBtn";
const char* const kChapter1 = "MainTitleManager/ChapterSelect/Viewport/List/Chapter1";
const char* const kTitleGear = "MainTitleManager/MainTitlePanel/OptionBtn";
const char* const kPlayGear = "OptionManager/PlayGear";

class OptionGear : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.Boot(BuildGameScene);
        om = OptionManager::ins;
        ASSERT_TRUE(om && GameManager::ins && Prologue::ins);
        ASSERT_TRUE(game.RunUntil([this] { return game.AnyLabelContains("터치하여 게임 시작"); }, 5));
    }
    void TapOk(const std::string& path) { ASSERT_TRUE(game.Tap(path)) << game.LastError(); }
    bool Shown(const char* path) const { return game.Find(path)->ActiveInHierarchy(); }
    bool Shown(engine::Button* b) const { return b->Object().ActiveInHierarchy(); }
    void StartChapterOne()
    {
        TapOk(kStart);
        game.RunSeconds(1.2);
        TapOk(kChapter1);
        game.RunSeconds(0.5);
        game.Touch();
        game.RunSeconds(1.5);
        ASSERT_EQ(Prologue::ins->progress, Prologue::Progress::story1);
    }

    Harness game;
    OptionManager* om = nullptr;
};

TEST_F(OptionGear, PlayHasAGearAndTheTitleAfterAChapterOffersQuit)
{
    EXPECT_FALSE(Shown(kPlayGear)) << "the title has its own gear";
    StartChapterOne();
    ASSERT_TRUE(Shown(kPlayGear));
    const int line = GameManager::ins->scriptData.scriptLineNum;
    TapOk(kPlayGear);
    EXPECT_EQ(GameManager::ins->scriptData.scriptLineNum, line) << "the gear's tap is not the story's";
    ASSERT_TRUE(om->option.mainObj->ActiveSelf());
    EXPECT_TRUE(Shown(om->option.btn_backTitle));
    EXPECT_FALSE(Shown(om->option.btn_comfirm));
    EXPECT_FALSE(Shown(kPlayGear)) << "no gear over its own dialog";

    // The return question stands alone: the option dialog's heading and buttons go under it.
    TapOk(om->option.btn_backTitle->Object().Path());
    ASSERT_TRUE(om->exit.mainObj->ActiveSelf());
    EXPECT_FALSE(Shown("OptionManager/OptionDialog/Panel"));
    TapOk(om->exit.btn_cancel->Object().Path());
    EXPECT_TRUE(Shown("OptionManager/OptionDialog/Panel")) << "back to the option dialog";
    TapOk(om->option.btn_backTitle->Object().Path());
    TapOk(om->exit.btn_backTitle->Object().Path());
    game.RunFrames(2);
    ASSERT_EQ(GameManager::ins->progress, GameManager::Progress::title);

    EXPECT_FALSE(Shown(kPlayGear));
    TapOk(kTitleGear);
    ASSERT_TRUE(om->option.mainObj->ActiveSelf());
    EXPECT_FALSE(Shown(om->option.btn_backTitle)) << "no way back to a title already shown";
    EXPECT_TRUE(Shown(om->option.btn_comfirm)) << "quit, as the title offers";
}

TEST_F(OptionGear, TheChapterSelectHasAWayBack)
{
    TapOk(kStart);
    game.RunSeconds(1.2);
    ASSERT_TRUE(Shown("MainTitleManager/ChapterSelect"));
    TapOk("MainTitleManager/ChapterSelect/BackBtn");
    game.RunSeconds(1.2);
    EXPECT_FALSE(Shown("MainTitleManager/ChapterSelect"));
    EXPECT_TRUE(Shown("MainTitleManager/MainTitlePanel/TitleImage"));
    TapOk(kStart);   // and it opens again
    game.RunSeconds(1.2);
    EXPECT_TRUE(Shown("MainTitleManager/ChapterSelect"));
}

} // namespace
