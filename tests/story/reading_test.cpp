// The reading controls: text speed and auto-advance timing by line length, skipping of read
// lines and where it stops, seen lines across a restart, Enter and Space as a touch, and the
// backlog's content, order and place in the Escape order.
#include "tests/story/story_fixture.h"

#include <cmath>
#include <filesystem>

#include "engine/platform/input.h"
#include "engine/platform/prefs.h"
#include "game/game_state.h"
#include "app/game_scene.h"
#include "lessons/prologue.h"
#include "sound/option_manager.h"
#include "story/backlog_view.h"
#include "story/reading_controls.h"
#include "story/seen_lines.h"
#include "effects/ruby_text.h"

namespace {

const std::string kHeader = "code,name,sub,text,hp,ha,bp,ba,bgmOff,bgm,seOff,se,bg\n";

std::string Repeat(const std::string& ch, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += ch;
    return s;
}

// Frames run until the condition holds (at most `limit`), -1 when it never does.
int FramesUntil(engine::testing::Harness& game, const std::function<bool()>& done, int limit = 2000)
{
    for (int i = 0; i < limit; ++i) {
        if (done()) return i;
        game.RunFrames(1);
    }
    return done() ? limit : -1;
}

struct PaceCase {
    TextSpeed speed;
    int characters;
    int typedFrames;   // from the frame the line is presented to the open gate
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << "speed " << int(c.speed) << ", " << c.characters << " chars"; }

class TypingPaces : public StoryTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(TypingPaces, TypesALineInTheFramesItsSpeedGives)
{
    const PaceCase& c = GetParam();
    game.Store().SetInt(game::keys::textSpeed, int(c.speed));
    Script("t", kHeader + Line("", Repeat("가", c.characters)) + "\n" + Line("", "다음") + "\n");
    Boot();
    Play("t");
    EXPECT_EQ(FramesUntil(game, [&] { return gm->isCanTouch; }), c.typedFrames);
    EXPECT_EQ(Shown(), Repeat("가", c.characters) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Story, TypingPaces, ::testing::Values(
    PaceCase{TextSpeed::normal, 1, 1}, PaceCase{TextSpeed::normal, 30, 30},   // one a frame, as ever
    PaceCase{TextSpeed::instant, 1, 1}, PaceCase{TextSpeed::instant, 90, 1},  // whole, then a frame
    PaceCase{TextSpeed::fast, 1, 1}, PaceCase{TextSpeed::fast, 3, 1}, PaceCase{TextSpeed::fast, 4, 2},
    PaceCase{TextSpeed::fast, 30, 10},
    PaceCase{TextSpeed::slow, 1, 2}, PaceCase{TextSpeed::slow, 30, 60}));

struct AutoCase {
    int characters;
    float seconds;   // the typed line stands this long before the story moves on
};

class AutoAdvance : public StoryTest, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutoAdvance, WaitsLongerForLongerLines)
{
    const AutoCase& c = GetParam();
    EXPECT_FLOAT_EQ(AutoAdvanceSeconds(size_t(c.characters)), c.seconds);
    game.Store().SetInt(game::keys::autoAdvance, 1);
    // Ruby markup and the "|" break are not read: 가 × n, a break and a ruby base of one.
    Script("t", kHeader + Line("", Repeat("가", c.characters - 1) + "|[日:ひ]") + "\n" + Line("", "다음") + "\n");
    Boot();
    Play("t");
    ASSERT_GE(FramesUntil(game, [&] { return gm->isCanTouch; }), 0);
    // Counted from the first frame the typed line stands: the frame whose sum reaches it moves on.
    EXPECT_EQ(FramesUntil(game, [&] { return gm->scriptData.scriptLineNum == 2; }),
              int(std::ceil(c.seconds * 60 - 1e-3f)));
}

INSTANTIATE_TEST_SUITE_P(Story, AutoAdvance, ::testing::Values(
    AutoCase{1, 1.57f}, AutoCase{10, 2.2f}, AutoCase{40, 4.3f},
    AutoCase{107, 8.99f}, AutoCase{200, 9.0f}));   // long lines stop growing at 9 s

TEST_F(StoryTest, WithNothingStoredTheStoryWaitsForATouchAtNormalSpeed)
{
    Script("t", kHeader + Line("", "가나다") + "\n" + Line("", "다음") + "\n");
    Boot();
    const StorySettings& s = gm->readingControls->settings;
    EXPECT_EQ(s.textSpeed, TextSpeed::normal);
    EXPECT_FALSE(s.autoAdvance);
    EXPECT_FALSE(s.skipReadLines);
    EXPECT_EQ(s.textSize, 100);
    Play("t");
    game.RunSeconds(20);
    EXPECT_EQ(gm->scriptData.scriptLineNum, 1);
}

TEST_F(StoryTest, DamagedSettingsAreLoggedAndReadAsDefaults)
{
    game.Store().SetInt(game::keys::textSpeed, 9);
    game.Store().SetInt(game::keys::textSize, 120);
    game.Store().SetString(SeenLines::Key("t"), "3-1");
    Script("t", kHeader + Line("", "가") + "\n" + Line("", "나") + "\n");
    Boot();
    EXPECT_EQ(gm->readingControls->settings.textSpeed, TextSpeed::normal);
    EXPECT_EQ(gm->readingControls->settings.textSize, 100);
    EXPECT_EQ(LogCount("settings: stored \"textSpeed\" is 9, not a value it takes; using the default"), 1);
    EXPECT_EQ(LogCount("settings: stored \"textSize\" is 120"), 1);
    Play("t");
    EXPECT_EQ(LogCount("seen lines: stored \"seenLines.t\" is not a list of line ranges; read as none"), 1);
    EXPECT_EQ(game.Store().GetString(SeenLines::Key("t")), "1") << "reading on writes a clean list";
}

TEST_F(StoryTest, EnterAndSpaceAdvanceLikeATouchAndOnlyWhenATouchWould)
{
    Script("t", kHeader + Line("", "가나다라마") + "\n" + Line("", "둘") + "\n" + Line("", "셋") + "\n");
    Boot();
    Play("t");
    game.PressKey(engine::Key::Enter);   // still typing: dropped like a touch
    EXPECT_EQ(gm->scriptData.scriptLineNum, 1);
    ASSERT_TRUE(game.RunUntil([&] { return gm->isCanTouch; }, 1));
    game.PressKey(engine::Key::Enter);
    EXPECT_EQ(gm->scriptData.scriptLineNum, 2);
    ASSERT_TRUE(game.RunUntil([&] { return gm->isCanTouch; }, 1));
    game.PressKey(engine::Key::Space);
    EXPECT_EQ(gm->scriptData.scriptLineNum, 3);
}

// Lines 1..5 of a script; `seen` is stored before the run; skipping is switched on.
struct SkipCase {
    const char* seen;
    std::vector<std::string> codes;   // field 0 of lines 1..5
    int stopsAt;                      // the line the story waits on
};

void PrintTo(const SkipCase& c, std::ostream* os) { *os << "seen \"" << c.seen << "\""; }

class SkipRead : public StoryTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipRead, PassesReadLinesAndStopsAtAnUnreadLineOrALessonPanel)
{
    const SkipCase& c = GetParam();
    std::string text = kHeader;
    for (int i = 0; i < 5; ++i) text += Line(c.codes[size_t(i)], "줄 " + std::to_string(i + 1), "4,,,,,,,,") + "\n";
    Script("t", text);
    game.Store().SetString(SeenLines::Key("t"), c.seen);
    game.Store().SetInt(game::keys::skipReadLines, 1);
    Boot();
    Play("t");
    game.RunSeconds(3);
    EXPECT_EQ(gm->scriptData.scriptLineNum, c.stopsAt);
    EXPECT_NE(Shown().find("줄 " + std::to_string(c.stopsAt)), std::string::npos) << Shown();
    // A touch goes on; skipping carries on from there over read lines.
    EXPECT_EQ(gm->HandOffRuns(), 0);
}

INSTANTIATE_TEST_SUITE_P(Story, SkipRead, ::testing::Values(
    SkipCase{"", {"", "", "", "", ""}, 1},               // nothing read: the first line waits
    SkipCase{"1-3", {"", "", "", "", ""}, 4},            // the first unread line
    SkipCase{"1-2,4-5", {"", "", "", "", ""}, 3},        // a gap in what was read
    SkipCase{"1-5", {"", "", "401", "", ""}, 3},         // a line opening the verb table
    SkipCase{"1-5", {"", "301", "", "", ""}, 2}));       // chapter three's explanation panel

TEST_F(StoryTest, SkippingAReadScriptReachesItsEndAndHandsOver)
{
    Script("t", kHeader + Line("", "하나", "4,,,,,,,,") + "\n" + Line("", "둘") + "\n" + Line("", "셋") + "\n");
    game.Store().SetString(SeenLines::Key("t"), "1-3");
    Boot();
    Play("t");
    game.HoldKey(engine::Key::Ctrl);
    game.RunFrames(20);
    game.ReleaseKey(engine::Key::Ctrl);
    EXPECT_EQ(gm->scriptData.scriptLineNum, 4) << "the empty end line";
    EXPECT_GT(gm->HandOffRuns(), 0);
}

TEST_F(StoryTest, CtrlSkipsOnlyWhileHeld)
{
    std::string text = kHeader;
    for (int i = 1; i <= 30; ++i) text += Line("", "줄 " + std::to_string(i)) + "\n";
    Script("t", text);
    game.Store().SetString(SeenLines::Key("t"), "1-30");
    Boot();
    Play("t");
    game.RunSeconds(1);
    EXPECT_EQ(gm->scriptData.scriptLineNum, 1) << "skipping is off without Ctrl";
    game.HoldKey(engine::Key::Ctrl);
    game.RunFrames(5);
    game.ReleaseKey(engine::Key::Ctrl);
    const int reached = gm->scriptData.scriptLineNum;
    EXPECT_GT(reached, 2);
    EXPECT_LT(reached, 30);
    game.RunSeconds(2);
    EXPECT_EQ(gm->scriptData.scriptLineNum, reached);
}

TEST(ReadingStore, SeenLinesSurviveARestartAndSkipKnowsThem)
{
    testutil::TempDir keep;
    const std::string saved = keep.Str() + "/prefs.txt";
    const std::string script = kHeader + ",,,하나,,,,,,,,,\n,,,둘,,,,,,,,,\n,,,셋,,,,,,,,,\n,,,넷,,,,,,,,,\n";
    testutil::TempDir data;
    auto play = [&](engine::testing::Harness& game, GameManager*& gm) {
        engine::Resources::SetDataDir(data.Str());
        game.Boot([](engine::Scene& s) { BuildStoryScene(s); });
        gm = GameManager::ins;
        gm->chapter = GameManager::Chapter::one;
        gm->progress = GameManager::Progress::play;
        gm->ScriptSeparate("t");
    };
    std::filesystem::create_directories(data.path / "story");
    testutil::WriteFile((data.path / "story" / "t.txt").string(), script);
    for (const char* folder : {"art", "rigs"})
        std::filesystem::create_directory_symlink(std::filesystem::path(HOMESTAY_DATA_DIR) / folder, data.path / folder);
    {
        engine::testing::Harness game;
        GameManager* gm = nullptr;
        play(game, gm);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(game.RunUntil([&] { return gm->isCanTouch; }, 1));
            game.Touch();
        }
        ASSERT_EQ(gm->scriptData.scriptLineNum, 3);
        ASSERT_TRUE(game.Store().Flush());
        std::filesystem::copy_file(game.Store().Path(), saved);
    }
    {
        engine::PrefStore reopened(saved);
        EXPECT_EQ(reopened.GetString("seenLines.t"), "1-3");
    }
    {
        engine::testing::Harness game;
        engine::Prefs::Open(saved);
        game.Store().SetInt(game::keys::skipReadLines, 1);
        GameManager* gm = nullptr;
        play(game, gm);
        game.RunSeconds(2);
        EXPECT_EQ(gm->scriptData.scriptLineNum, 4) << "lines 1-3 were read in the first run";
    }
    engine::Resources::SetDataDir("");
}

TEST(SeenLinesFormat, RangesRoundTripAndDamageIsRefused)
{
    EXPECT_EQ(SeenLines::Encode({1, 2, 3, 5, 7, 8}), "1-3,5,7-8");
    EXPECT_EQ(SeenLines::Decode("1-3,5,7-8"), (std::set<int>{1, 2, 3, 5, 7, 8}));
    EXPECT_EQ(SeenLines::Decode(""), std::set<int>{});
    for (const char* bad : {"3-1", "0", "1,1", "2,1", "a", "1-", "-2", "1,,2", "1-999999999"})
        EXPECT_FALSE(SeenLines::Decode(bad)) << bad;
    // Ranges each short but together far more lines than a script holds: refused, not read
    // into memory line by line.
    std::string many;
    for (int r = 0; r < 5000; ++r) many += (r ? "," : "") + std::to_string(r * 999 + 1) + "-" + std::to_string(r * 999 + 999);
    EXPECT_FALSE(SeenLines::Decode(many));
    EXPECT_FALSE(SeenLines::Decode("13,811-91112,20111")) << "fuzzing's slow input: 90,000 lines";
    EXPECT_EQ(SeenLines::Decode("1-9999")->size(), 9999u);
}

TEST_F(StoryTest, BacklogKeepsLinesInOrderAcrossAScriptChange)
{
    Script("a", kHeader + "talk,히요리,ひより,「[こんにちは]」|안녕,,,,,,,,,\n" + Line("", "둘째 줄") + "\n");
    Script("b", kHeader + Line("", "[日本:にほん]|일본") + "\n");
    Boot();
    Play("a");
    ASSERT_TRUE(game.RunUntil([&] { return gm->isCanTouch; }, 2));
    Touch();
    ASSERT_TRUE(game.RunUntil([&] { return gm->isCanTouch; }, 2));
    gm->ScriptSeparate("b");
    const Backlog& log = gm->readingControls->backlog;
    ASSERT_EQ(log.Size(), 3u);
    const auto& e = log.Entries();
    EXPECT_EQ(e[0].speaker, "히요리");
    EXPECT_EQ(e[0].speakerSub, "ひより");
    EXPECT_EQ(e[0].serifu, "「[こんにちは]」|안녕");
    EXPECT_EQ(e[1].speaker, "") << "a line without a speaker keeps none (field 0 empty)";
    EXPECT_EQ(e[2].serifu, "[日本:にほん]|일본");
    EXPECT_EQ(Backlog::LabelText(e[0].serifu), "「[<color=yellow>こんにちは</color>]」\n안녕");
    EXPECT_EQ(Backlog::LabelText(e[2].serifu), "日本\n일본");

    BacklogView* view = gm->readingControls->backlogView;
    gm->readingControls->OpenBacklog();
    game.RunFrames(2);
    ASSERT_TRUE(view->IsOpen());
    EXPECT_EQ(view->FirstShown(), 0u);
    EXPECT_EQ(view->LastShown(), 2u);
    EXPECT_EQ(game.ShownText("GameManager/Backlog/Panel/Lines/Line0/Name"), "히요리  ひより");
    EXPECT_EQ(game.ShownText("GameManager/Backlog/Panel/Lines/Line2/Text"), "日本\n일본");
    ruby_text* ruby = game.Find("GameManager/Backlog/Panel/Lines/Line2/Text")->GetComponent<ruby_text>();
    ASSERT_EQ(ruby->ruby_alot, 1) << "the reading stays over its base";
}

TEST_F(StoryTest, BacklogHoldsTheLast250Lines)
{
    std::string text = kHeader;
    for (int i = 1; i <= 260; ++i) text += Line("", "줄 " + std::to_string(i), i == 1 ? "4,,,,,,,," : ",,,,,,,,") + "\n";
    Script("t", text);
    Boot();
    Play("t");
    game.RunSeconds(1.1);   // the move picks the panel the backlog opens over
    for (int i = 1; i < 260; ++i) {
        ASSERT_TRUE(game.RunUntil([&] { return gm->isCanTouch; }, 1));
        Touch();
    }
    const Backlog& log = gm->readingControls->backlog;
    ASSERT_EQ(log.Size(), Backlog::kCapacity);
    EXPECT_EQ(log.Entries().front().serifu, "줄 11");
    EXPECT_EQ(log.Entries().back().serifu, "줄 260");

    // Opened at the newest; scrolled by keys, the wheel and a drag, a whole line at a time.
    BacklogView* view = gm->readingControls->backlogView;
    game.PressKey(engine::Key::PageUp);
    ASSERT_TRUE(view->IsOpen());
    EXPECT_EQ(view->LastShown(), 249u);
    const size_t page = view->ShownCount();
    EXPECT_GT(page, 3u);
    game.PressKey(engine::Key::Up);
    EXPECT_EQ(view->LastShown(), 248u);
    game.Wheel(2);
    EXPECT_EQ(view->LastShown(), 246u);
    game.RunSeconds(0.5);   // a control takes presses once it has settled on screen
    game.Drag({960, 300}, {960, 300 + 2 * BacklogView::kDragPixelsPerLine + 10});
    EXPECT_EQ(view->LastShown(), 244u);
    game.PressKey(engine::Key::Home);
    EXPECT_EQ(view->FirstShown(), 0u);
    game.PressKey(engine::Key::End);
    EXPECT_EQ(view->LastShown(), 249u);
    game.Wheel(-1);
    EXPECT_FALSE(view->IsOpen()) << "turned down past the newest line";
    EXPECT_EQ(gm->scriptData.scriptLineNum, 260) << "nothing of it moved the story";
}

TEST_F(StoryTest, EscapeClosesTheBacklogBeforeAnythingElse)
{
    BootGame();
    Script("t", kHeader + Line("x", "하나") + "\n" + Line("", "둘") + "\n");
    Play("t");
    ASSERT_TRUE(game.RunUntil([&] { return gm->isCanTouch; }, 2));
    game.Wheel(1);
    BacklogView* view = gm->readingControls->backlogView;
    ASSERT_TRUE(view->IsOpen());
    game.Touch();
    EXPECT_EQ(gm->scriptData.scriptLineNum, 1) << "a touch on the backlog is not a touch on the story";
    game.PressKey(engine::Key::Enter);
    EXPECT_EQ(gm->scriptData.scriptLineNum, 1);
    game.PressEscape();
    EXPECT_FALSE(view->IsOpen());
    EXPECT_FALSE(OptionManager::ins->option.mainObj->ActiveSelf()) << "the same Escape opens nothing";
    game.PressEscape();
    EXPECT_TRUE(OptionManager::ins->option.mainObj->ActiveSelf()) << "the next one opens the options";
    game.Wheel(1);
    EXPECT_FALSE(view->IsOpen()) << "no backlog over the option dialog";
}

TEST_F(StoryTest, TheTitleEmptiesTheBacklog)
{
    Script("t", kHeader + Line("", "하나") + "\n");
    Boot();
    Play("t");
    ASSERT_EQ(gm->readingControls->backlog.Size(), 1u);
    gm->ResetForTitle();
    EXPECT_EQ(gm->readingControls->backlog.Size(), 0u);
}

} // namespace

namespace {

TEST(ReadingPlay, SkippingAReadPrologueStopsAtTheFirstLesson)
{
    engine::testing::Harness game;
    game.Store().SetString(SeenLines::Key("001_Prologue"), "1-200");
    game.Store().SetInt(game::keys::skipReadLines, 1);
    game.Boot(BuildGameScene);
    GameManager* gm = GameManager::ins;
    Prologue* p = Prologue::ins;
    ASSERT_TRUE(game.RunUntil([&] { return game.AnyLabelContains("터치하여 게임 시작"); }, 5));
    ASSERT_TRUE(game.Tap("MainTitleManager/MainTitlePanel/StartBtn")) << game.LastError();
    game.RunSeconds(1.2);
    ASSERT_TRUE(game.Tap("MainTitleManager/ChapterSelect/Viewport/List/Chapter1")) << game.LastError();
    game.RunSeconds(0.5);
    game.Touch();
    // No touch more: every line of the first script was read, so it runs to the lesson alone.
    ASSERT_TRUE(game.RunUntil([&] { return p->progress == Prologue::Progress::study1; }, 30));
    game.RunSeconds(5);
    EXPECT_EQ(p->progress, Prologue::Progress::study1) << "the lesson waits for the player";
    EXPECT_TRUE(p->FifthyUmObj->ActiveInHierarchy());
    EXPECT_EQ(gm->ScriptName(), "001_Prologue");
}

} // namespace
