// Every text file of data/ (scripts, quiz entries, lesson files, rigs, clips, controllers)
// deleted or cut off in turn: the game still boots and reaches the title, and the chapter that
// reads a script or lesson file plays on through it. A rig or controller
// that is missing is named in the log once the title is drawn.
// Pictures, the rendered music and effects, and the font are damaged the same way; every picture
// of data/art is run when HOMESTAY_DAMAGED_ALL_PICTURES is set (a fixed spread otherwise).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "engine/anim/rig.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/platform/prefs.h"
#include "engine/render/font.h"
#include "engine/text/utf8.h"
#include "engine/testing/harness.h"
#include "../engine/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Within 10 s of game time, whatever the damage.
bool ReachesTheTitle(engine::testing::Harness& game)
{
    return game.RunUntil(
        [&] {
            auto* start = game.Find("MainTitleManager/MainTitlePanel/StartBtn");
            return start && start->ActiveInHierarchy();
        },
        10);
}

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
                EXPECT_TRUE(ReachesTheTitle(game));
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

std::vector<fs::path> FilesIn(const fs::path& root, const std::vector<std::string>& exts)
{
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && std::find(exts.begin(), exts.end(), e.path().extension().string()) != exts.end())
            files.push_back(fs::relative(e.path(), root));
    std::sort(files.begin(), files.end());
    return files;
}

// The first picture of every art folder (a background, a part of each character, a lesson
// picture, a UI skin), and the ones the title draws (its logo and background, the button skin).
std::vector<fs::path> PictureSpread(const std::vector<fs::path>& all)
{
    std::vector<fs::path> spread;
    for (const fs::path& f : all)
        if (spread.empty() || spread.back().parent_path() != f.parent_path()) spread.push_back(f);
    for (const char* named : {"art/title/logo.svg", "art/title/title_bg.svg", "art/ui/button.svg"}) {
        if (std::find(all.begin(), all.end(), fs::path(named)) != all.end() &&
            std::find(spread.begin(), spread.end(), fs::path(named)) == spread.end())
            spread.push_back(named);
    }
    return spread;
}

const char* kKeptKey = "ChapterOneQuiz";

std::vector<std::string> lastRunLines;   // the log of the last NamedWhenRun

bool LastRunLogged(const std::string& part)
{
    return std::any_of(lastRunLines.begin(), lastRunLines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// One start with `file` as damaged as it is now: the title is reached, the stored key is kept,
// and `after` may ask for more (decode a sound) before the log is looked at.
bool NamedWhenRun(const fs::path& data, const fs::path& file, const std::function<void()>& after = {},
                  bool mayStop = false)
{
    engine::ClearRigCache();
    engine::testing::HarnessOptions o;
    o.dataDir = data.string();
    engine::testing::Harness game(o);
    if (!mayStop) {
        EXPECT_TRUE(game.Ok());
    }
    if (!game.Ok()) {
        lastRunLines = game.Logs().Lines();
        return game.Logs().Contains(file.filename().string());
    }
    engine::AudioMixer::Open();   // the dummy driver: sounds decode as they would with a device
    game.Store().SetInt(kKeptKey, 3);
    game.Boot(BuildGameScene);
    EXPECT_TRUE(ReachesTheTitle(game));
    game.RunSeconds(1);
    EXPECT_TRUE(game.Screenshot((data.parent_path() / "title.png").string()));   // pictures load when drawn
    if (after) after();
    EXPECT_EQ(game.Store().GetInt(kKeptKey), 3) << "stored progress lost";
    const bool named = game.Logs().Contains(file.filename().string());
    lastRunLines = game.Logs().Lines();
    engine::AudioMixer::Close();
    return named;
}

// Deleted, then cut in half; the original is put back after each.
template <class Check>
void DeletedThenCut(const fs::path& data, const fs::path& file, Check check)
{
    const fs::path full = data / file;
    const std::string original = testutil::ReadFile(full.string());
    SCOPED_TRACE(file.string());
    fs::remove(full);
    check("deleted");
    testutil::WriteFile(full.string(), original.substr(0, original.size() / 2));
    check("cut off");
    testutil::WriteFile(full.string(), original);
}

TEST(DamagedData, EachPictureDeletedOrCutOffTheGameStillReachesTheTitle)
{
    testutil::TempDir dir;
    fs::path data = dir.path / "data";
    fs::copy(HOMESTAY_DATA_DIR, data, fs::copy_options::recursive);
    std::vector<fs::path> pictures = FilesIn(data, {".svg"});
    ASSERT_GT(pictures.size(), 50u);
    if (!std::getenv("HOMESTAY_DAMAGED_ALL_PICTURES")) pictures = PictureSpread(pictures);
    for (const fs::path& file : pictures) {
        bool drawnWhenDeleted = false;
        DeletedThenCut(data, file, [&](const std::string& how) {
            SCOPED_TRACE(how);
            const bool named = NamedWhenRun(data, file);
            // A picture is read only when drawn (a rig only asks that its parts are there): the
            // cut one (no closing tag) is named wherever the deleted one failed to draw.
            if (how == "deleted") {
                drawnWhenDeleted = LastRunLogged("data/" + file.generic_string() + ": cannot load picture");
            } else if (drawnWhenDeleted) {
                EXPECT_TRUE(named) << "cut off, and no log line names it";
            }
            if (file.parent_path() == "art/title") {
                EXPECT_TRUE(named) << "the title draws it";
            }
            if (how == "deleted" && file.parent_path().parent_path() == "art/chara") {
                EXPECT_TRUE(named) << "its rig looks for every part when it loads";
            }
        });
    }
    engine::ClearRigCache();
}

// The rendered music and effects, found through the data folder's generated/ as in an
// installed game: a missing or cut one is named when loaded or first played, and plays as
// silence or as far as it reads. Music and effects run side by side.
class DamagedSounds : public ::testing::TestWithParam<const char*> {};

TEST_P(DamagedSounds, EachDeletedOrCutOffIsNamedAndTheGameGoesOn)
{
    const std::string folder = GetParam();
    testutil::TempDir dir;
    fs::path data = dir.path / "data";
    fs::copy(HOMESTAY_DATA_DIR, data, fs::copy_options::recursive);
    fs::copy(HOMESTAY_GENERATED_DIR, data / "generated", fs::copy_options::recursive);
    std::vector<fs::path> sounds;
    for (const fs::path& f : FilesIn(data / "generated", {".ogg", ".wav"}))
        if (*f.begin() == folder) sounds.push_back(f);
    ASSERT_GE(sounds.size(), 10u);
    auto decode = [](const fs::path& sound) {
        engine::AudioClip* clip = engine::AudioClip::Load(sound.generic_string());
        if (sound.extension() == ".ogg") {
            clip->Music();
        } else {
            clip->Chunk();
        }
    };
    {
        SCOPED_TRACE("every sound whole");
        engine::Log::Capture log;
        NamedWhenRun(data, "none", [&] {
            for (const fs::path& sound : sounds) decode(sound);
        });
        for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("audio:"), std::string::npos) << line;
    }
    if (folder == "music") {
        // Cut where a page ends: every page is whole, but the stream's end is missing.
        SCOPED_TRACE("music cut at a page's end");
        const fs::path track = data / "generated/music/bgm00.ogg";
        const std::string original = testutil::ReadFile(track.string());
        testutil::WriteFile(track.string(), original.substr(0, original.rfind("OggS")));
        EXPECT_TRUE(NamedWhenRun(data, track.filename(), [&] { decode("music/bgm00.ogg"); }));
        testutil::WriteFile(track.string(), original);
    }
    for (const fs::path& sound : sounds) {
        DeletedThenCut(data, "generated" / sound, [&](const std::string& how) {
            SCOPED_TRACE(how);
            const bool named = NamedWhenRun(data, sound, [&] { decode(sound); });
            EXPECT_TRUE(named) << "no log line names it";
        });
    }
}

INSTANTIATE_TEST_SUITE_P(DamagedData, DamagedSounds, ::testing::Values("music", "sfx"),
                         [](const auto& info) { return std::string(info.param); });

// A font cut in half in the data folder's fonts/ (searched before the system's): named, and the
// game either starts on what reads or stops with that line.
TEST(DamagedData, AFontCutOffIsNamed)
{
    const fs::path system = engine::Fonts::DefaultSearchDirs().back();   // the system's, after the data folder's
    for (const char* font : {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"}) {
        if (!fs::exists(system / font)) GTEST_SKIP() << "no system font to cut";
        SCOPED_TRACE(font);
        testutil::TempDir dir;
        fs::path data = dir.path / "data";
        fs::copy(HOMESTAY_DATA_DIR, data, fs::copy_options::recursive);
        fs::create_directories(data / "fonts");
        const std::string original = testutil::ReadFile((system / font).string());
        testutil::WriteFile((data / "fonts" / font).string(), original.substr(0, original.size() / 2));
        EXPECT_TRUE(NamedWhenRun(data, font, {}, true)) << "no log line names it";
    }
}

} // namespace
