// The shipped prologue opening played line by line on the story scene alone: every line
// types, nothing is logged as a fault, the hand-off follows the last touch. Screenshots of a
// few lines go to the build tree (shots/story_*.png) for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/testing/harness.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "story/game_manager.h"
#include "story/story_scene.h"

namespace {

TEST(StoryPrologue, OpeningPlaysToItsEndWithoutFaults)
{
    engine::testing::Harness game;
    game.Boot([](engine::Scene& s) {
        BuildStoryScene(s);
        BuildStoryCurtain(s);
    });
    GameManager* gm = GameManager::ins;
    ASSERT_NE(gm, nullptr);
    const std::string shots = std::string(HOMESTAY_BINARY_DIR) + "/shots";
    std::filesystem::create_directories(shots);

    gm->textPanelObj[0]->SetActive(true);
    gm->chapter = GameManager::Chapter::one;
    gm->progress = GameManager::Progress::play;
    gm->ScriptSeparate("001_Prologue");
    const int lines = static_cast<int>(gm->scriptData.scriptString.size());
    ASSERT_GE(lines, 15);
    EXPECT_EQ(gm->background->picture, "bg/bg00_station_plaza.svg");
    EXPECT_FALSE(gm->charaNameObj[0]->ActiveSelf()) << "the first line is narration";

    int line = 1;
    for (;;) {
        ASSERT_TRUE(game.RunUntil([&] { return gm->isCanTouch; }, 5)) << "line " << line;
        if (line == 1 || line == 3 || line == 13) game.Screenshot(shots + "/story_prologue_" + std::to_string(line) + ".png");
        if (gm->scriptData.scriptLineNum >= lines - 1) break;
        game.Touch();
        ++line;
        EXPECT_EQ(gm->scriptData.scriptLineNum, line);
    }
    EXPECT_EQ(gm->background->picture, "bg/bg01_residential_street.svg") << "the walk to the house";
    EXPECT_GE(gm->HandOffRuns(), 1);
    for (const std::string& l : game.Logs().Lines())
        EXPECT_EQ(l.find("001_Prologue.txt:"), std::string::npos) << l;
}

} // namespace
