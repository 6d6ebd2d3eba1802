// The browser's font holds only the characters listed by the build (tools/shown_chars): every
// character the game really draws must be in that list, or a phone shows an empty box.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/game_scene.h"
#include "engine/render/font.h"
#include "engine/testing/harness.h"
#include "engine/testing/play_file.h"
#include "engine/text/utf8.h"

namespace {

std::set<char32_t> asked;

std::set<char32_t> ReadList(const std::string& path)
{
    std::set<char32_t> list;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("U+", 0) == 0) list.insert(char32_t(std::strtoul(line.c_str() + 2, nullptr, 16)));
    return list;
}

std::string Missing(const std::set<char32_t>& shown, const std::set<char32_t>& list)
{
    std::string missing;
    for (char32_t c : shown) {
        if (c < 0x20 || list.count(c)) continue;
        char code[16];
        std::snprintf(code, sizeof code, " U+%04X ", unsigned(c));
        missing += code;
        engine::AppendUtf8(missing, c);
    }
    return missing;
}

std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return "cannot run " + command;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    int status = pclose(p);
    return (status == 0 ? "ok\n" : "failed\n") + out;
}

} // namespace

// The title, chapter one's story, lessons and quiz, and the ways back, drawn frame by frame.
TEST(ShownChars, EveryCharacterThePlayFilesDrawIsInTheFontList)
{
    std::set<char32_t> list = ReadList(std::string(HOMESTAY_GENERATED_DIR) + "/shown_chars.txt");
    ASSERT_GT(list.size(), 500u) << "the build's character list is missing or nearly empty";
    asked.clear();
    engine::Fonts::characterAsked = [](char32_t c) { asked.insert(c); };
    for (const char* play : {"title", "prologue", "double_taps", "replay_over_title", "backdrop_touch"}) {
        engine::testing::Harness game;
        game.Boot(BuildGameScene);
        std::string file = std::string(HOMESTAY_TEST_DIR) + "/play/" + play + ".play";
        engine::testing::PlayResult r =
            engine::testing::RunPlayFile(game, file, std::string(HOMESTAY_BINARY_DIR) + "/shots/shown-chars");
        EXPECT_TRUE(r.ok) << r.message;
    }
    engine::Fonts::characterAsked = nullptr;
    EXPECT_GT(asked.size(), 200u);
    EXPECT_EQ(Missing(asked, list), "");
}

// The lister itself: what a file holds is listed, and a file that is not UTF-8 stops the build
// with its name and line instead of quietly leaving its characters out.
TEST(ShownChars, ListerListsWhatFilesHoldAndNamesBrokenText)
{
    std::string dir = std::string(HOMESTAY_BINARY_DIR) + "/test-tmp/shown-chars";
    std::string tool = std::string(HOMESTAY_BINARY_DIR) + "/tools/shown_chars";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/texts");
    std::ofstream(dir + "/texts/a.txt") << "ひより 히요리\n";
    std::ofstream(dir + "/texts/b.cpp") << "Label(\"\xE2\x97\x8B\");\n";   // ○ from code
    std::ofstream(dir + "/texts/skip.png") << "\xFF\xFE";                  // not a text: skipped
    std::string out = RunCommand(tool + " '" + dir + "/list.txt' '" + dir + "/texts'");
    ASSERT_EQ(out.rfind("ok", 0), 0u) << out;
    std::set<char32_t> list = ReadList(dir + "/list.txt");
    EXPECT_EQ(Missing({U'ひ', U'よ', U'り', U'히', U'요', U'리', U'○', U'A', U'~'}, list), "");
    EXPECT_EQ(list.count(U'本'), 0u);

    std::ofstream(dir + "/bad.txt") << "ok\nbroken \xC3 here\n";
    out = RunCommand(tool + " '" + dir + "/list2.txt' '" + dir + "/bad.txt'");
    EXPECT_EQ(out.rfind("failed", 0), 0u) << out;
    EXPECT_NE(out.find("bad.txt:2: not UTF-8"), std::string::npos) << out;
}
