// Every text file of data/ (scripts, quiz entries, lesson files, rigs, clips, controllers)
// deleted or cut off in turn: the game still boots and reaches the title, and the chapter that
// reads a script or lesson file plays on through it. A rig or controller
// that is missing is named in the log once the title is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "engine/anim/rig.h"
#include "engine/text/utf8.h"
#include "engine/testing/harness.h"
#include "../engine/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The chapter that reads a script or lesson file (0: none of them).
int ChapterReading(const fs::path& file)
{
    const std::string name = file.filename().string();
    if (name.rfind("00", 0) == 0 && name.size() > 3) {
        int n = name[2] - '0';
        return n <= 3 ? 1 : n <= 5 ? 2 : n <= 7 ? 3 : 4;
    }
    if (name.rfind("Episode02", 0) == 0) return 2;
    if (name.rfind("Episode04", 0) == 0) return 4;
    if (file.parent_path().filename() == "quiz") return 1;
    return 0;
}

std::vector<fs::path> TextFiles(const fs::path& data)
{
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(data)) {
        std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".txt" || ext == ".rig" || ext == ".clip" || ext == ".controller"))
            files.push_back(fs::relative(e.path(), data));
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(DamagedData, EachTextFileDeletedOrCutOffTheGameStillReachesTheTitle)
{
    testutil::TempDir dir;
    fs::path data = dir.path / "data";
    fs::copy(HOMESTAY_DATA_DIR, data, fs::copy_options::recursive);
    const std::vector<fs::path> files = TextFiles(data);
    ASSERT_GT(files.size(), 20u);
    for (const fs::path& file : files) {
        const fs::path full = data / file;
        const std::string original = testutil::ReadFile(full.string());
        const std::string half = original.substr(0, original.size() / 2 + 1);
        bool deletedIsNamed = false;
        for (const char* how : {"deleted", "cut off"}) {
            SCOPED_TRACE(file.string() + " " + how);
            if (std::string(how) == "deleted")
                fs::remove(full);
            else   // half the bytes, mid-line and perhaps mid-character
                testutil::WriteFile(full.string(), half);
            engine::ClearRigCache();
            {
                engine::testing::HarnessOptions o;
                o.dataDir = data.string();
                engine::testing::Harness game(o);
                ASSERT_TRUE(game.Ok());
                game.Boot(BuildGameScene);
                EXPECT_TRUE(game.RunUntil(
                    [&] {
                        auto* start = game.Find("MainTitleManager/MainTitlePanel/StartBtn");
                        return start && start->ActiveInHierarchy();
                    },
                    10));
                game.RunSeconds(1);
                // The chapter that reads the file starts and is played through by touches:
                // whatever is left of the file shows, nothing crashes (the sanitizers watch).
                if (int chapter = ChapterReading(file)) {
                    ASSERT_TRUE(game.Tap("MainTitleManager/MainTitlePanel/StartBtn")) << game.LastError();
                    game.RunSeconds(1.2);
                    ASSERT_TRUE(game.Tap("MainTitleManager/ChapterSelect/Viewport/List/Chapter" + std::to_string(chapter)))
                        << game.LastError();
                    game.RunSeconds(0.5);
                    for (int i = 0; i < 60; ++i) {
                        game.Touch();
                        game.RunFrames(20);
                    }
                }
                std::string ext = file.extension().string();
                if (std::string(how) == "deleted" && (ext == ".rig" || ext == ".controller")) {
                    ASSERT_TRUE(game.Screenshot(dir.File("title.png")));   // rigs load when drawn
                    EXPECT_TRUE(game.Logs().Contains(file.filename().string())) << "no log line names it";
                }
                // A cut inside a character is named even where the rest still parses (a shorter
                // list of entries), whenever this run reads the file at all.
                const bool named = game.Logs().Contains(file.filename().string());
                if (std::string(how) == "deleted") {
                    deletedIsNamed = named;
                } else if (deletedIsNamed && !engine::LastCodepoint(half)) {
                    EXPECT_TRUE(named) << "cut inside a character, and no log line names it";
                }
            }
            testutil::WriteFile(full.string(), original);
        }
    }
    engine::ClearRigCache();
}

} // namespace
