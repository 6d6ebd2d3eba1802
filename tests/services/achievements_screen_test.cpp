/*
 * Runs the achievements screen inside a booted scene and checks what the player sees: rows,
 * counts, dates, and who gets touches and the escape key. Most tests start with Open, which fills
 * the store, boots, waits for the sign-in and opens the screen through the login manager. They
 * then read labels by their scene path or send input, running a frame where the screen needs one
 * to catch up. The date test at the end needs no scene and calls the formatter directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_scene.h"
#include "engine/services/achievements_screen.h"
#include "engine/platform/prefs.h"
#include "engine/testing/harness.h"
#include "engine/ui/label.h"
#include "services/achievements.h"
#include "services/online_login_manager.h"
#include "services/services_scene.h"
#include "sound/option_manager.h"
#include "services_fixture.h"

using engine::AchievementsScreen;
using engine::GameServices;
using engine::testing::Harness;
using Ids = AchievementIds;

namespace {

class Screen : public servicestest::ServicesTest {
protected:
    // Signed in online, three achievements earned on earlier days, the screen opened by the
    // button's operation.
    void Open(Harness& game)
    {
        // The network state and the stored progress must be in place before the boot, because the
        // sign-in runs by itself during the first frames.
        Reach(engine::Reachability::ViaLocalAreaNetwork);
        game.Store().SetFloat("gs.progress." + std::string(Ids::achievement_chapter1_end), 100.0f);
        game.Store().SetString("gs.unlocked." + std::string(Ids::achievement_chapter1_end), "2025-03-14");
        game.Store().SetFloat("gs.progress." + std::string(Ids::achievement_chapter2_end), 100.0f);
        game.Store().SetString("gs.unlocked." + std::string(Ids::achievement_chapter2_end), "2025-11-02");
        // Half way and without an unlock date: this one must show as locked and stay out of the
        // count.
        game.Store().SetFloat("gs.progress." + std::string(Ids::achievement_chapter2_quiz_replay), 50.0f);
        // The screen is built before the rest of the game: it must still end up on top.
        game.Boot([](engine::Scene& scene) {
            BuildServicesScene(scene);
            BuildDemoScene(scene);
        });
        // Set before the frames that report the app start, so that unlock is stamped with this
        // fixed day and not the real one.
        Local().SetDateProvider([] { return std::string("2025-12-24"); });
        game.RunFrames(20);   // token, identity sign-in, app start reported today
        ASSERT_TRUE(GameServices::IsAuthenticated());
        game.Find("OnlineLoginManager")->GetComponent<OnlineLoginManager>()->AchiveCheck();
        game.RunFrames(1);
    }
    static std::string Row(int i, const char* part) { return "AchievementsScreen/Panel/List/Row" + std::to_string(i) + "/" + part; }
};

TEST_F(Screen, ListsEveryAchievementWithItsStateAndDate)
{
    Harness game;
    Open(game);
    ASSERT_TRUE(game.Find("AchievementsScreen")->ActiveInHierarchy());
    // The three are the ends of chapters one and two from the store and the app start earned
    // during this run.
    EXPECT_EQ(game.LabelText("AchievementsScreen/Panel/Summary"), "달성 3 / 11");

    struct Expect { int row; const char* title; const char* status; };
    const Expect rows[] = {
        {0, "홈스테이 시작", "2025년 12월 24일 달성"},   // earned in this run
        {1, "에필로그", "잠김"},
        {2, "제1강 완료", "2025년 3월 14일 달성"},
        {3, "제1강 복습", "잠김"},
        {4, "제2강 완료", "2025년 11월 2일 달성"},
        {5, "제2강 복습", "잠김"},                       // half way is still locked
        {10, "홈스테이 수료", "잠김"},
    };
    for (const Expect& e : rows) {
        EXPECT_EQ(game.LabelText(Row(e.row, "Title")), e.title);
        EXPECT_EQ(game.LabelText(Row(e.row, "Status")), e.status) << "row " << e.row;
    }

    std::filesystem::create_directories(HOMESTAY_BINARY_DIR "/test-shots");
    EXPECT_TRUE(game.Screenshot(HOMESTAY_BINARY_DIR "/test-shots/achievements_screen.png"));
}

TEST_F(Screen, EveryTextFitsItsBox)
{
    Harness game;
    Open(game);
    for (int i = 0; i < 11; ++i) {
        for (const char* part : {"Title", "Description", "Status", "Icon/Glyph"}) {
            engine::Label* label = game.FindLabel(Row(i, part));
            // Stops the test at a missing label, since the next lines use the pointer.
            ASSERT_NE(label, nullptr) << game.LastError();
            engine::Vec2 need = label->PreferredSize();
            engine::Rect box = label->Object().Transform().WorldRect();
            EXPECT_LE(need.x, box.w) << Row(i, part) << ": \"" << label->Text() << "\"";
            EXPECT_LE(need.y, box.h) << Row(i, part);
        }
    }
}

TEST_F(Screen, CoversTheGameUntilClosed)
{
    Harness game;
    Open(game);
    EXPECT_FALSE(game.Tap("Demo/StartButton")) << "the overlay must catch the touch";
    // A tap also fails when the button cannot be found, so the reason is checked too.
    EXPECT_NE(game.LastError().find("covered"), std::string::npos) << game.LastError();
    ASSERT_TRUE(game.Tap("AchievementsScreen/Panel/Close")) << game.LastError();
    EXPECT_FALSE(game.Find("AchievementsScreen")->ActiveInHierarchy());
    // The same tap now works, which shows that only the open screen was holding it back.
    EXPECT_TRUE(game.Tap("Demo/StartButton")) << game.LastError();
}

TEST_F(Screen, ShowingWithoutAScreenInTheSceneOnlyLogs)
{
    Reach(engine::Reachability::ViaLocalAreaNetwork);
    Harness game;
    game.Boot([](engine::Scene& scene) {
        BuildServicesScene(scene);
        // Removed while the scene is being built, so the login manager never has a screen to open.
        scene.Destroy(scene.FindPath("AchievementsScreen"));
    });
    game.RunFrames(2);
    game.Find("OnlineLoginManager")->GetComponent<OnlineLoginManager>()->AchiveCheck();
    game.RunFrames(1);
    EXPECT_TRUE(game.Logs().Contains("no achievements screen in the scene"));
}

TEST_F(Screen, TheCountFollowsAnUnlockWhileItIsOpen)
{
    Harness game;
    Open(game);
    ASSERT_EQ(game.LabelText("AchievementsScreen/Panel/Summary"), "달성 3 / 11");
    // Lifts the half-finished achievement from 50 to 100 percent. The screen is not reopened, so
    // the new count has to come from the screen's own refresh.
    GameServices::ReportProgress(Ids::achievement_chapter2_quiz_replay, 100.0, nullptr);
    game.RunFrames(1);
    EXPECT_EQ(game.LabelText("AchievementsScreen/Panel/Summary"), "달성 4 / 11");
}

TEST_F(Screen, EscapeClosesItAndNothingUnderIt)
{
    Harness game;
    Reach(engine::Reachability::ViaLocalAreaNetwork);
    // The full game scene is needed here because the option dialog listens for the same key.
    game.Boot(BuildGameScene);
    game.RunFrames(20);
    ASSERT_TRUE(GameServices::IsAuthenticated());
    GameServices::ShowAchievementsUI();
    game.RunFrames(1);
    ASSERT_TRUE(game.Find("AchievementsScreen")->ActiveInHierarchy());
    game.PressEscape();
    game.RunFrames(1);
    EXPECT_FALSE(game.Find("AchievementsScreen")->ActiveInHierarchy());
    // One key press may close only the topmost window.
    EXPECT_FALSE(OptionManager::ins->option.mainObj->ActiveSelf()) << "the option dialog opened under it";
    game.PressEscape();   // with the screen gone, the key is the option dialog's again
    game.RunFrames(1);
    EXPECT_TRUE(OptionManager::ins->option.mainObj->ActiveSelf());
}

TEST(AchievementsScreenDate, ReadsOnlyWellFormedDates)
{
    struct Case { const char* iso; const char* shown; };
    // An empty result means the date was refused. "garbage!!!" has ten characters, as many as a
    // good date, so checking the length alone would let it through; "2025-03-14x" begins with a
    // good date and fails for its extra character. Months 0 and 13 and day 32 have the right form
    // but are out of range. Accepted dates lose their leading zeros: "03" is shown as 3.
    const Case cases[] = {
        {"2025-03-14", "2025년 3월 14일"},
        {"2030-12-01", "2030년 12월 1일"},
        {"", ""},
        {"2025-3-14", ""},       // not zero-padded: not ours
        {"2025-13-01", ""},
        {"2025-00-10", ""},
        {"2025-01-32", ""},
        {"garbage!!!", ""},
        {"2025-03-14x", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AchievementsScreen::KoreanDate(c.iso), c.shown) << c.iso;
}

} // namespace
