#pragma once
// A story scene on its own (no title) with scripts written into a fresh data folder that
// borrows the real rigs, art and fonts, so each test plays exactly the lines it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_scene.h"
#include "engine/core/scene.h"
#include "engine/platform/resources.h"
#include "engine/testing/harness.h"
#include "engine/ui/label.h"
#include "story/game_manager.h"
#include "story/story_scene.h"
#include "title/main_title.h"
#include "tests/engine/temp_dir.h"

class StoryTest : public ::testing::Test {
protected:
    testutil::TempDir dir;
    engine::testing::Harness game;
    GameManager* gm = nullptr;

    void SetUp() override
    {
        namespace fs = std::filesystem;
        fs::create_directories(dir.path / "story");
        // Every other folder of the real data, and the real prologue the title reset loads.
        for (const auto& entry : fs::directory_iterator(HOMESTAY_DATA_DIR))
            if (entry.is_directory() && entry.path().filename() != "story")
                fs::create_directory_symlink(entry.path(), dir.path / entry.path().filename());
        fs::copy_file(fs::path(HOMESTAY_DATA_DIR) / "story" / "001_Prologue.txt", dir.path / "story" / "001_Prologue.txt");
        engine::Resources::SetDataDir(dir.Str());
    }
    void TearDown() override { engine::Resources::SetDataDir(""); }

    void Script(const std::string& name, const std::string& text)
    {
        testutil::WriteFile((dir.path / "story" / (name + ".txt")).string(), text);
    }
    // A full 13-field line: the text, then fields 4..12 as given (comma-joined).
    static std::string Line(const std::string& code, const std::string& serifu, const std::string& rest = ",,,,,,,,")
    {
        return code + ",name,sub," + serifu + "," + rest;
    }
    void Boot()
    {
        game.Boot([](engine::Scene& s) {
            BuildStoryScene(s);
            BuildStoryCurtain(s);
        });
        gm = GameManager::ins;
        ASSERT_NE(gm, nullptr);
    }
    // The whole game scene: title, dialogs and sound around the story.
    void BootGame()
    {
        game.Boot(BuildGameScene);
        gm = GameManager::ins;
        ASSERT_NE(gm, nullptr);
    }
    // Plays a script as a chapter does: chapter one, progress play, line 1 presented.
    void Play(const std::string& name)
    {
        gm->chapter = GameManager::Chapter::one;
        gm->progress = GameManager::Progress::play;
        // A chapter takes the title panel (and its start area) off the screen.
        if (gm->mainTitle && gm->mainTitle->mainTitleController.mainTitlePanel)
            gm->mainTitle->mainTitleController.mainTitlePanel->SetActive(false);
        gm->ScriptSeparate(name);
    }
    std::string Shown(int panel = 0) const { return gm->scriptText[panel]->DisplayedText(); }
    std::string Tagged(int panel = 0) const { return gm->scriptText[panel]->Text(); }
    // A press in one frame (the advance sees it), the release in the next.
    void Touch() { game.Touch(); }
    int LogCount(const std::string& part) const
    {
        int n = 0;
        for (const std::string& l : game.Logs().Lines())
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
};
