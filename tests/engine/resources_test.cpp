/*
 * Checks how files are found and read: which folder wins, what is logged when a file is missing or
 * damaged, and which asset names are refused. The folders are global state in Resources, so each
 * test points them where it needs and sets them back to empty, which means the default choice. The
 * fixture does this with a data and a generated folder under a temporary one; the last two tests,
 * which are about the default choice itself, do it by hand. Log lines are compared through a
 * capture that is made before the calls it watches.
 */
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "temp_dir.h"

using namespace engine;
using testutil::TempDir;
using testutil::WriteFile;
namespace fs = std::filesystem;

namespace {

// A data folder and a generated folder of our own, restored to the defaults afterwards.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir.path / "data");
        fs::create_directories(dir.path / "gen");
        // Data("") joins an empty name and so ends in a separator; the expected paths in the tests
        // come from the same helpers.
        Resources::SetDataDir(Data(""));
        Resources::SetGeneratedDir(Gen(""));
    }
    void TearDown() override
    {
        Resources::SetDataDir("");
        Resources::SetGeneratedDir("");
    }
    std::string Data(const std::string& relative) { return (dir.path / "data" / relative).string(); }
    std::string Gen(const std::string& relative) { return (dir.path / "gen" / relative).string(); }
    void Put(const std::string& path, const std::string& bytes)
    {
        // Makes the parent folders first, so tests can name nested files directly.
        fs::create_directories(fs::path(path).parent_path());
        WriteFile(path, bytes);
    }

    TempDir dir;
};

TEST_F(ResourcesTest, LocatePrefersDataThenGeneratedFolder)
{
    Put(Data("story/both.txt"), "data");
    Put(Gen("story/both.txt"), "generated");
    Put(Data("art/only_data.svg"), "<svg/>");
    Put(Gen("music/only_gen.ogg"), "OggS");
    // Looks like a file by its name, so Locate has to ask what kind of entry it is and not just
    // whether it exists.
    fs::create_directories(Data("folder.txt"));   // a folder is not a file

    struct Case { const char* relative; std::string expected; };
    const Case cases[] = {
        {"story/both.txt", Data("story/both.txt")},
        {"art/only_data.svg", Data("art/only_data.svg")},
        {"music/only_gen.ogg", Gen("music/only_gen.ogg")},
        {"story/missing.txt", ""},
        {"folder.txt", ""},
        {"", ""},
    };
    Log::Capture log;
    for (const Case& c : cases) EXPECT_EQ(Resources::Locate(c.relative), c.expected) << c.relative;
    // Locate stays silent even for the misses; the line about a missing file comes from the calls
    // that open or read one.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourcesTest, MissingFileIsOneLogLineAndNoResult)
{
    Log::Capture log;
    EXPECT_EQ(Resources::Open("art/nothing.svg"), nullptr);
    EXPECT_FALSE(Resources::ReadText("story/nothing.txt"));
    EXPECT_FALSE(Resources::ReadBytes("music/nothing.ogg"));
    // One line from each of the three calls. The path is shown under data/, not under the real
    // temporary folder, so the text is the same on every machine.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"data/art/nothing.svg: not found",
                                                      "data/story/nothing.txt: not found",
                                                      "data/music/nothing.ogg: not found"}));
}

TEST_F(ResourcesTest, ReadsTextAndBytesExactly)
{
    // The length is given because the bytes hold zeros; without it the string would end after the
    // first 8.
    std::string binary("\x89PNG\r\n\x1a\n\0\0\0\xff", 12);
    binary += std::string(70000, '\x7f');   // larger than one read chunk
    Put(Gen("art/pic.png"), binary);
    Put(Data("story/bom.txt"), "\xEF\xBB\xBF" "안녕, こんにちは\n");

    std::optional<std::vector<uint8_t>> bytes = Resources::ReadBytes("art/pic.png");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);
    EXPECT_EQ(Resources::ReadText("story/bom.txt"), "안녕, こんにちは\n");   // byte-order mark dropped

    SDL_RWops* rw = Resources::Open("art/pic.png");
    ASSERT_NE(rw, nullptr);
    // The 12 bytes of the header and 70000 more make 70012, found in the generated folder since
    // data has no such file.
    EXPECT_EQ(SDL_RWsize(rw), Sint64(binary.size()));
    // The caller owns what Open returns and has to close it.
    SDL_RWclose(rw);
}

// A file cut inside a character may still parse: the broken bytes are named with their line,
// once, and the text is handed on unchanged.
TEST_F(ResourcesTest, TextThatIsNotUtf8IsNamedWithItsLineAndReadAsItIs)
{
    struct Case { const char* name; std::string bytes; std::string line; };
    const std::string cut = std::string("ok\n두 번째\n세 ") + "\xEB\xB2";   // "번" cut after two bytes
    const Case cases[] = {
        {"valid", "hiragana|あ|い\n안녕\n", ""},
        {"cut in a character at the end", cut, ":3: not UTF-8 (the file is cut off or damaged); read as it is"},
        {"a stray continuation byte on line 1", "a\x80" "b\nc\xff\n", ":1: not UTF-8 (the file is cut off or damaged); read as it is"},
        {"an overlong slash", "x\n\xC0\xAF\n", ":2: not UTF-8 (the file is cut off or damaged); read as it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(Data("quiz/q.txt"), c.bytes);
        Log::Capture log;
        EXPECT_EQ(Resources::ReadText("quiz/q.txt"), c.bytes);
        if (c.line.empty()) {
            EXPECT_TRUE(log.Lines().empty());
        } else {
            EXPECT_EQ(log.Lines(), std::vector<std::string>{"data/quiz/q.txt" + c.line});
        }
    }
}

TEST_F(ResourcesTest, TextAssetsAreFoundInStoryLessonsThenQuiz)
{
    // Each doubled name tests one step of the order: story before lessons, then lessons before
    // quiz. ChapterOne is in the last folder only.
    Put(Data("story/001_Prologue.txt"), "story");
    Put(Data("lessons/001_Prologue.txt"), "lesson copy");
    Put(Data("lessons/Hiragana.txt"), "lesson");
    Put(Data("quiz/Hiragana.txt"), "quiz copy");
    Put(Data("quiz/ChapterOne.txt"), "quiz");

    Log::Capture log;
    EXPECT_EQ(Resources::LoadTextAsset("001_Prologue"), "story");
    EXPECT_EQ(Resources::LoadTextAsset("Hiragana"), "lesson");
    EXPECT_EQ(Resources::LoadTextAsset("ChapterOne"), "quiz");
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_FALSE(Resources::LoadTextAsset("999_Missing"));
    // An assert, since the next line reads the first entry and would run past an empty list.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "text asset \"999_Missing\": no 999_Missing.txt in data/story, data/lessons or data/quiz");
}

TEST_F(ResourcesTest, TextAssetNamesHoldingAPathAreRefused)
{
    Put(dir.File("secret.txt"), "outside data");
    // A real file, so sub/inner must be turned down for its name and not for being missing.
    Put(Data("story/sub/inner.txt"), "nested");
    // A backslash counts as a separator on every platform, and two dots are refused even inside a
    // name such as a..b. An empty name is refused too.
    for (const char* name : {"../secret", "../../secret", "sub/inner", "sub\\inner", "..", "a..b", ""}) {
        SCOPED_TRACE(name);
        Log::Capture log;
        EXPECT_FALSE(Resources::LoadTextAsset(name));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("refused"), std::string::npos) << log.Lines()[0];
    }
}

// Restores an environment variable when the test ends.
struct EnvGuard {
    const char* name;
    // Tells a variable that was unset from one that was empty, so the first is unset again and not
    // left empty. It must stay declared before value, whose initialiser reads it.
    bool had;
    // A copy, since the pointer getenv returns may not survive the later setenv.
    std::string value;
    explicit EnvGuard(const char* n) : name(n), had(std::getenv(n) != nullptr), value(had ? std::getenv(n) : "") {}
    // Runs on every way out of the test, a failed assert or a skip included. The variable is put
    // back before the data folder is reset.
    ~EnvGuard()
    {
        if (had) setenv(name, value.c_str(), 1); else unsetenv(name);
        Resources::SetDataDir("");
    }
};

// An installed game keeps the generated files inside its data folder; without that folder the
// build tree's generated files are found.
TEST(ResourcesGeneratedDir, GivenThenInsideTheDataFolderThenBuildTree)
{
    TempDir dir;
    fs::create_directories(dir.path / "data" / "generated" / "music");
    WriteFile((dir.path / "data" / "generated" / "music" / "bgm00.ogg").string(), "OggS");
    Resources::SetDataDir((dir.path / "data").string());
    Resources::SetGeneratedDir("");
    EXPECT_EQ(Resources::GeneratedDir(), (dir.path / "data" / "generated").string());
    EXPECT_EQ(Resources::Locate("music/bgm00.ogg"), (dir.path / "data" / "generated" / "music" / "bgm00.ogg").string());
    Resources::SetGeneratedDir("/given");
    // Returned as given, ahead of the folder inside data that still exists.
    EXPECT_EQ(Resources::GeneratedDir(), "/given");
    Resources::SetGeneratedDir("");
    // Removed after the reset above, so the next call has to look at the disk itself to notice
    // that the folder is gone.
    fs::remove_all(dir.path / "data" / "generated");
    EXPECT_EQ(Resources::GeneratedDir(), HOMESTAY_GENERATED_DIR);
    Resources::SetDataDir("");
}

// One test for the whole order: creating data/ beside the executable would race with a
// second test reading the fallback.
TEST(ResourcesDataDir, ExplicitThenEnvironmentThenBesideExecutableThenBuiltIn)
{
    EnvGuard guard("HOMESTAY_DATA");
    setenv("HOMESTAY_DATA", "/from/environment", 1);
    Resources::SetDataDir("");
    // The environment's folder is taken as it is; the test creates nothing at that path.
    EXPECT_EQ(Resources::DataDir(), "/from/environment");
    Resources::SetDataDir("/given");
    EXPECT_EQ(Resources::DataDir(), "/given");

    unsetenv("HOMESTAY_DATA");
    char* base = SDL_GetBasePath();
    ASSERT_NE(base, nullptr);
    // SDL's base path ends with a separator, so the name is simply appended. The string is the
    // caller's to release with SDL_free.
    std::string beside = std::string(base) + "data";
    SDL_free(base);
    // A data folder already there is not the test's to remove, and the built-in fallback could not
    // be reached while it exists.
    if (fs::exists(beside)) GTEST_SKIP() << beside << " already exists";
    fs::create_directory(beside);
    Resources::SetDataDir("");
    // Kept in a string so the folder can be removed before the result is checked.
    std::string chosen = Resources::DataDir();
    fs::remove(beside);
    EXPECT_EQ(chosen, beside);

    // Has the choice made afresh, now that neither the variable nor the folder beside the
    // executable is there.
    Resources::SetDataDir("");
    EXPECT_EQ(Resources::DataDir(), HOMESTAY_DATA_DIR);
}

} // namespace
