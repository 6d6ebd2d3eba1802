// The game's folders stand in layers (game/hub.h): a folder includes only folders below it, and
// a call up goes through the hub. This reads every include of the game's folders (the list in
// CMakeLists.txt's GAME_FOLDERS) and fails on one that points up or sideways, and on a folder
// that has no place in the table below.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Lowest first. Folders of one rank do not include each other (the chapters).
const std::map<std::string, int> kLayers = {
    {"game", 0},     {"effects", 0},  {"services", 0},                   // shared, no manager
    {"story", 1},                                                        // GameManager
    {"lessons", 2},                                                      // Prologue (chapter one)
    {"quiz", 3},                                                         // QuizManager
    {"crossword", 4}, {"chapter3", 4}, {"chapter4", 4},                  // chapters two to four
    {"title", 5},                                                        // MainTitle
    {"sound", 6},                                                        // SoundManager, OptionManager
};

fs::path SourceRoot() { return fs::path(HOMESTAY_TEST_DIR).parent_path(); }

std::vector<std::string> GameFolders(const fs::path& root)
{
    std::ifstream in(root / "CMakeLists.txt");
    std::string line;
    const std::regex set(R"(^\s*set\(GAME_FOLDERS\s+([^)]*)\))");
    std::smatch m;
    while (std::getline(in, line)) {
        if (!std::regex_search(line, m, set)) continue;
        std::vector<std::string> out;
        std::istringstream words(m[1].str());
        for (std::string w; words >> w;) out.push_back(w);
        return out;
    }
    return {};
}

// "file:line: what" for every include that breaks the layers, and every folder without a layer.
std::vector<std::string> LayerFaults(const fs::path& root, const std::vector<std::string>& folders,
                                     const std::map<std::string, int>& layers)
{
    std::vector<std::string> faults;
    const std::regex include(R"(^\s*#\s*include\s+"([^/"]+)/[^"]*")");
    for (const std::string& folder : folders) {
        auto own = layers.find(folder);
        if (own == layers.end()) {
            faults.push_back(folder + "/: no layer: place it in tests/game/layers_test.cpp's kLayers");
            continue;
        }
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            std::ifstream in(entry.path());
            std::string line;
            std::smatch m;
            for (int n = 1; std::getline(in, line); ++n) {
                if (!std::regex_search(line, m, include)) continue;
                const std::string target = m[1].str();
                auto to = layers.find(target);
                if (target == folder || to == layers.end()) continue;   // itself, engine, std
                if (to->second < own->second) continue;
                faults.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(n) + ": " + folder +
                                 " includes " + target + "/, which is not below it: call it through game/hub.h");
            }
        }
    }
    return faults;
}

TEST(GameLayers, EveryFolderHasALayerAndEveryIncludePointsDown)
{
    const std::vector<std::string> folders = GameFolders(SourceRoot());
    ASSERT_FALSE(folders.empty()) << "no GAME_FOLDERS in CMakeLists.txt";
    for (const std::string& fault : LayerFaults(SourceRoot(), folders, kLayers)) ADD_FAILURE() << fault;
}

// A small tree with one include up, one sideways and one folder without a layer.
TEST(GameLayers, FindsIncludesThatPointUpOrSideways)
{
    testutil::TempDir dir;
    fs::create_directories(dir.path / "story");
    fs::create_directories(dir.path / "crossword");
    fs::create_directories(dir.path / "chapter4");
    fs::create_directories(dir.path / "extra");
    testutil::WriteFile(dir.File("story/game_manager.cpp"),
                        "#include \"story/game_manager.h\"\n#include \"engine/core/log.h\"\n#include \"game/hub.h\"\n"
                        "#include \"title/main_title.h\"\n");
    testutil::WriteFile(dir.File("crossword/chapter_two.cpp"), "#include \"story/game_manager.h\"\n#include \"chapter4/chapter_four.h\"\n");
    testutil::WriteFile(dir.File("chapter4/chapter_four.h"), "#pragma once\n#include <string>\n");
    const std::vector<std::string> faults =
        LayerFaults(dir.path, {"story", "crossword", "chapter4", "extra"}, kLayers);
    ASSERT_EQ(faults.size(), 3u) << ::testing::PrintToString(faults);
    EXPECT_EQ(faults[0], "story/game_manager.cpp:4: story includes title/, which is not below it: call it through game/hub.h");
    EXPECT_EQ(faults[1], "crossword/chapter_two.cpp:2: crossword includes chapter4/, which is not below it: call it through game/hub.h");
    EXPECT_EQ(faults[2], "extra/: no layer: place it in tests/game/layers_test.cpp's kLayers");
}

} // namespace
