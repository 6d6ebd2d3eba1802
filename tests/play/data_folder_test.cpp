// A moved or installed game reads everything from the data folder it is given: pictures, rigs
// and story scripts, in process (Harness) and through `homestay --play --data`. The test
// environment points HOMESTAY_DATA at the source tree, so each copy is marked in a way only a
// read from the copy can show: a picture of another size, a rig taken away, a changed line.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_scene.h"
#include "engine/anim/rig.h"
#include "engine/render/texture_cache.h"
#include "engine/testing/harness.h"
#include "../engine/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarker = "복사한 폴더에서 읽은 첫 줄";

// A copy of data/ with the three marks.
fs::path MarkedCopy(const testutil::TempDir& dir)
{
    fs::path data = dir.path / "data";
    fs::copy(HOMESTAY_DATA_DIR, data, fs::copy_options::recursive);
    testutil::WriteFile((data / "art/title/title_bg.svg").string(),
                        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"36\">"
                        "<rect width=\"64\" height=\"36\" fill=\"#f0f\"/></svg>\n");
    fs::remove(data / "rigs/hibiki.rig");
    fs::path script = data / "story/001_Prologue.txt";
    std::string text = testutil::ReadFile(script.string());
    const std::string first = "벚꽃이 피기 시작한 4월.";
    size_t at = text.find(first);
    EXPECT_NE(at, std::string::npos) << "the prologue's first line changed: update this test";
    if (at != std::string::npos) text.replace(at, first.size(), kMarker);
    testutil::WriteFile(script.string(), text);
    return data;
}

} // namespace

TEST(DataFolder, HarnessGameReadsPicturesRigsAndScriptsFromTheGivenFolder)
{
    testutil::TempDir dir;
    fs::path data = MarkedCopy(dir);
    engine::ClearRigCache();   // rigs an earlier test loaded from the source tree
    engine::testing::HarnessOptions o;
    o.dataDir = data.string();
    engine::testing::Harness game(o);
    ASSERT_TRUE(game.Ok());
    game.Boot(BuildGameScene);
    ASSERT_TRUE(game.Screenshot(dir.File("title.png")));   // draws: pictures and rigs load

    std::optional<engine::Vec2> size = engine::TextureCache::Instance().NaturalSize("title/title_bg.svg");
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->x, 64) << "the title background came from the source tree";
    EXPECT_EQ(size->y, 36);
    EXPECT_NE(engine::LoadRig("hiyori"), nullptr);
    EXPECT_EQ(engine::LoadRig("hibiki"), nullptr) << "hibiki's rig came from the source tree";
    EXPECT_TRUE(game.Logs().Contains("data/rigs/hibiki.rig: cannot read rig"));

    ASSERT_TRUE(game.RunUntil([&] { return game.AnyLabelContains("터치하여 게임 시작"); }, 5));
    ASSERT_TRUE(game.Tap("MainTitleManager/MainTitlePanel/StartBtn")) << game.LastError();
    game.RunSeconds(1.2);
    ASSERT_TRUE(game.Tap("MainTitleManager/ChapterSelect/Viewport/List/Chapter1")) << game.LastError();
    game.RunSeconds(0.5);
    game.Touch();
    EXPECT_TRUE(game.RunUntil([&] { return game.AnyLabelContains(kMarker); }, 10))
        << "the prologue script came from the source tree";
    engine::ClearRigCache();   // the copy's rigs go with the copy
}

TEST(DataFolder, PlayCommandLineReadsTheGivenFolder)
{
    testutil::TempDir dir;
    fs::path data = MarkedCopy(dir);
    std::string play = dir.File("marker.play");
    testutil::WriteFile(play, std::string("until 터치하여 게임 시작\n"
                                          "shot title\n"
                                          "tap MainTitleManager/MainTitlePanel/StartBtn\n"
                                          "wait 1.2\n"
                                          "tap MainTitleManager/ChapterSelect/Viewport/List/Chapter1\n"
                                          "wait 0.5\n"
                                          "touch\n"
                                          "until ") + kMarker + "\n");
    std::string command = std::string("'") + HOMESTAY_BINARY_DIR + "/homestay' --headless --play '" + play +
                          "' --shots '" + dir.File("shots") + "' --data '" + data.string() + "' > '" +
                          dir.File("out.txt") + "' 2>&1";
    int status = std::system(command.c_str());
    const std::string out = testutil::ReadFile(dir.File("out.txt"));
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("data/rigs/hibiki.rig: cannot read rig"), std::string::npos)
        << "hibiki's rig came from the source tree\n" << out;

    // The copy's title background is flat magenta, and open space on the title shows it.
    SDL_Surface* shot = IMG_Load((dir.File("shots") + "/title.png").c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(shot);
    ASSERT_NE(rgba, nullptr);
    const uint8_t* px = static_cast<const uint8_t*>(rgba->pixels) + 700 * rgba->pitch + 700 * 4;
    EXPECT_EQ(int(px[0]), 255) << "the title background came from the source tree";
    EXPECT_EQ(int(px[1]), 0);
    EXPECT_EQ(int(px[2]), 255);
    SDL_FreeSurface(rgba);
}
