// The data linter's checks: every shipped story script passes, and each kind of fault in a
// small script is found and named with its file line and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/resources.h"
#include "story/story_script.h"

namespace {

const std::string kHeader = "code,name,sub,text,hp,ha,bp,ba,bgmOff,bgm,seOff,se,bg\n";
// Fills each of the 13 fields with an accepted value. Effect 11 is the highest allowed, since 12
// is refused in the table below.
const std::string kGood = "talk,히요리,ひより,「[こんにちは]！」|안녕!,4,wave,8,nod,on,0,on,11,8\n";

TEST(StoryLint, EveryShippedStoryScriptIsClean)
{
    const StageLists lists = StoryScript::SceneLists();
    // Stops here if the list is empty, because the scripts' trigger names would have nothing to be
    // checked against.
    ASSERT_FALSE(lists.triggers.empty()) << "the character controllers give the trigger list";
    int scripts = 0;
    // Looks at the story folder itself and not at folders inside it; files without the .txt
    // extension are skipped.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(HOMESTAY_DATA_DIR) + "/story")) {
        if (entry.path().extension() != ".txt") continue;
        ++scripts;
        std::vector<std::string> faults = StoryScript::LintAsset(entry.path().stem().string(), lists);
        EXPECT_TRUE(faults.empty()) << entry.path().filename() << ":\n" << ::testing::PrintToString(faults);
    }
    // Without this, a folder holding no scripts would pass with nothing checked.
    EXPECT_GE(scripts, 1);
}

// Checks presence only, so a controller may gain triggers without breaking this. isMainTitle must
// stay out, or the linter would accept it in an animation field.
TEST(StoryLint, TriggerListIsTheControllersOwn)
{
    const StageLists lists = StoryScript::SceneLists();
    for (const char* t : {"isStart", "idle", "talk", "wave", "nod", "surprise", "happy", "think", "sad", "walk"})
        EXPECT_NE(std::find(lists.triggers.begin(), lists.triggers.end(), t), lists.triggers.end()) << t;
    EXPECT_EQ(std::find(lists.triggers.begin(), lists.triggers.end(), "isMainTitle"), lists.triggers.end())
        << "a flag, not a trigger";
}

struct LintCase {
    std::string text;
    std::vector<std::string> faults;
};

// GoogleTest finds this overload through the namespace of LintCase. PrintToString escapes the
// text, so line feeds and carriage returns are readable in a failure.
void PrintTo(const LintCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class LintFaults : public ::testing::TestWithParam<LintCase> {};

// The whole list is compared, so an extra, missing or reordered fault fails as much as a wrong
// message.
TEST_P(LintFaults, FindsEachFaultOnce)
{
    StageLists lists;
    // Three triggers are enough for the cases: "dance" is not among them, and "Nod" is refused
    // because the match respects case.
    lists.triggers = {"wave", "nod", "talk"};
    EXPECT_EQ(StoryScript::CheckScript("s.txt", GetParam().text, lists), GetParam().faults);
}

// Fields count from 0: in ",,,t,9" the text is field 3 and the 9 is field 4. Cue 301 is hidden by
// 310 and cue 302 by 320. In the last case 302 arrives while 301 is still up, and only that one
// fault is expected although both hiding cues follow.
INSTANTIATE_TEST_SUITE_P(Story, LintFaults, ::testing::Values(
    LintCase{kHeader + kGood, {}},
    LintCase{kHeader + kGood + kGood, {}},                       // no final line feed is fine too
    LintCase{kHeader + ",,,빈 곳은 그대로,,,,,,,,,999\n", {}},   // 999 keeps the picture
    LintCase{kHeader + ",,,음악만 멈춤,,,,,on,,,,\n", {}},       // a stop without a track
    LintCase{kHeader + ",,,번호는 꺼질 때만,,,,,,x,,x,\n", {}},  // numbers unused without 8 and 10
    LintCase{"header only", {"s.txt: no line 1 (a header, then one story line a line)"}},
    LintCase{kHeader, {"s.txt: no line 1 (a header, then one story line a line)"}},
    LintCase{kHeader + "a,b,c\n", {"s.txt:2: 3 fields, a story line needs 13"}},
    LintCase{kHeader + ",,,안녕,,,,,,,,,,\n", {"s.txt:2: 14 fields, a story line has 13 (no comma may stand in the text)"}},
    LintCase{kHeader + kGood + "\n" + kGood, {"s.txt:3: empty line inside the script: a touch there shows nothing"}},
    LintCase{kHeader + ",,,t,,,,,,,,,0\r\n",
             {"s.txt:2: ends in a carriage return; end lines with a line feed alone"}},
    LintCase{kHeader + ",,,t,9,,,,,,,,\n", {"s.txt:2: field 4 \"9\" is not a stage point"}},
    LintCase{kHeader + ",,,t,,dance,,,,,,,\n", {"s.txt:2: field 5 \"dance\" is not an animation trigger"}},
    LintCase{kHeader + ",,,t,,,-1,,,,,,\n", {"s.txt:2: field 6 \"-1\" is not a stage point"}},
    LintCase{kHeader + ",,,t,,,,Nod,,,,,\n", {"s.txt:2: field 7 \"Nod\" is not an animation trigger"}},
    LintCase{kHeader + ",,,t,,,,,on,16,,,\n", {"s.txt:2: field 9 \"16\" is not a music track"}},
    LintCase{kHeader + ",,,t,,,,,,,on,12,\n", {"s.txt:2: field 11 \"12\" is not a sound effect"}},
    LintCase{kHeader + ",,,t,,,,,,,,,1.5\n", {"s.txt:2: field 12 \"1.5\" is not a background"}},
    LintCase{kHeader + ",,,t,x,,y,,,,,,\n",
             {"s.txt:2: field 4 \"x\" is not a stage point", "s.txt:2: field 6 \"y\" is not a stage point"}},
    // Chapter three's panel cues: shown, then hidden by their pair, one set at a time.
    LintCase{kHeader + "301,,,t,0,,,,,,,,\n310,,,t,4,,,,,,,,\n302,,,t,0,,,,,,,,\n320,,,t,,,,,,,,,\n", {}},
    LintCase{kHeader + "301,,,t,,,,,,,,,\n" + kGood,
             {"s.txt:2: cue \"301\" is never hidden: add \"310\" before the script ends"}},
    LintCase{kHeader + kGood + "320,,,t,,,,,,,,,\n", {"s.txt:3: cue \"320\" hides a set no cue \"302\" showed"}},
    LintCase{kHeader + "301,,,t,,,,,,,,,\n302,,,t,,,,,,,,,\n320,,,t,,,,,,,,,\n310,,,t,,,,,,,,,\n",
             {"s.txt:3: cue \"302\" shows a set while the one cue \"301\" showed on line 2 is up; hide it first "
              "with \"310\""}}));

struct IndexCase {
    const char* field;
    // nullopt means the field is not a number, which keeps an empty field apart from a valid 0.
    std::optional<int32_t> value;
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << '"' << c.field << '"'; }

class Indexes : public ::testing::TestWithParam<IndexCase> {};

// The whole field must be one number: a sign and surrounding white space are accepted, but
// anything left over, as in "1x" or "1 2", refuses it.
TEST_P(Indexes, ParseLikeASigned32BitDecimal)
{
    EXPECT_EQ(StoryScript::ParseIndex(GetParam().field), GetParam().value);
}

// 2147483647 is the largest signed 32-bit value, so 2147483648 gives no value instead of wrapping
// round. Because "0\r" parses as 0, the linter's carriage return case reports the line ending
// alone and no bad background.
INSTANTIATE_TEST_SUITE_P(Story, Indexes, ::testing::Values(
    IndexCase{"0", 0}, IndexCase{" 7 ", 7}, IndexCase{"-3", -3}, IndexCase{"+2", 2},
    IndexCase{"2147483647", 2147483647}, IndexCase{"-2147483648", INT32_MIN},
    IndexCase{"2147483648", std::nullopt}, IndexCase{"", std::nullopt}, IndexCase{" ", std::nullopt},
    IndexCase{"1x", std::nullopt}, IndexCase{"1 2", std::nullopt}, IndexCase{"-", std::nullopt},
    IndexCase{"0\r", 0}));   // a stray carriage return is white space to the parser

} // namespace
