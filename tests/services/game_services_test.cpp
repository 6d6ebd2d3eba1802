/*
 * Puts the local game-services client through progress reports, unlock dates kept in the prefs
 * store, odd input, calls made too early and the delayed id token. Most tests use a fixture that
 * gives each test its own store directory and can call Start again to act out a later run over the
 * same file. Callbacks arrive through the main-thread queue, so a test runs that queue before it
 * reads an outcome. The tests on the bare ServicesTest fixture skip that start-up and take
 * GameServices from its reset state step by step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/prefs.h"
#include "services_fixture.h"

using engine::GameServices;
using engine::Prefs;

namespace {

const engine::AchievementInfo kFirst{"a_first", "첫째", "설명", "一", {}, ""};
const engine::AchievementInfo kSecond{"a_second", "둘째", "설명", "二", {}, ""};

// A local client signed in over its own store file, as after a start-up.
class LocalClient : public servicestest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // For a parameterised test name() ends in "/0", "/1" and so on, so the path gains one more
        // level, which create_directories makes along with its parent.
        dir = std::filesystem::path(HOMESTAY_BINARY_DIR) / "test-tmp" /
              ("game-services-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that broke off before TearDown may have left a prefs file, whose old progress
        // would count as this test's own.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Start("2025-03-14");
    }
    void TearDown() override
    {
        // The base class drains queued callbacks while the store is still open, and the store is
        // closed before its directory is deleted.
        ServicesTest::TearDown();
        Prefs::Close();
        std::filesystem::remove_all(dir);
    }
    // A run of the game: the store opened from its file, a fresh client, signed in.
    void Start(std::string today)
    {
        // Closing first makes a second Start read the progress back from the file instead of
        // finding it still in memory.
        Prefs::Close();
        Prefs::Open((dir / "prefs.txt").string());
        GameServices::Reset();
        // Definitions and date provider belong to the client, so they are given again after each
        // Reset and before anyone signs in.
        Local().Define({kFirst, kSecond});
        // Captured by value: the provider is called long after this function's parameter is gone.
        Local().SetDateProvider([today] { return today; });
        GameServices::InitializeInstance(engine::GameServicesConfiguration::Builder().RequestIdToken().Build());
        GameServices::Activate();
        GameServices::Authenticate(nullptr);
        engine::Worker::RunMainThreadQueue();
        ASSERT_TRUE(GameServices::IsAuthenticated());
    }
    // Reports and returns the outcome its callback was given (-1: not called).
    int Report(const std::string& id, double progress)
    {
        // The callback writes to this local by reference, so the queue has to run before Report
        // returns.
        int outcome = -1;
        GameServices::ReportProgress(id, progress, [&outcome](bool ok) { outcome = ok ? 1 : 0; });
        EXPECT_EQ(outcome, -1) << "callbacks come on the main-thread queue, never inside the call";
        engine::Worker::RunMainThreadQueue();
        return outcome;
    }
    std::filesystem::path dir;
};

TEST_F(LocalClient, ProgressAndUnlockDateSurviveARestart)
{
    EXPECT_EQ(Report("a_first", 100.0), 1);
    EXPECT_EQ(Report("a_second", 40.0), 1);

    // The day differs from the first run's, so a date taken from today instead of the store would
    // show up below.
    Start("2025-04-01");   // a later day, a new process
    engine::AchievementState first = Local().State("a_first"), second = Local().State("a_second");
    EXPECT_TRUE(first.completed);
    EXPECT_EQ(first.unlockedDate, "2025-03-14");
    EXPECT_FALSE(second.completed);
    EXPECT_DOUBLE_EQ(second.percentCompleted, 40.0);
    EXPECT_EQ(second.unlockedDate, "");

    std::vector<engine::AchievementState> loaded;
    GameServices::LoadAchievements([&loaded](std::vector<engine::AchievementState> s) { loaded = s; });
    engine::Worker::RunMainThreadQueue();
    // Fatal on a wrong size because the elements are indexed next; they are expected in the order
    // given to Define.
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_TRUE(loaded[0].completed);
    EXPECT_FALSE(loaded[1].completed);
}

TEST_F(LocalClient, ARepeatedReportKeepsTheFirstDateAndNeverLowersProgress)
{
    EXPECT_EQ(Report("a_first", 100.0), 1);
    Prefs::Store().Flush();   // the first report's write lands before the file is looked at
    auto written = std::filesystem::last_write_time(Prefs::Store().Path());
    auto size = std::filesystem::file_size(Prefs::Store().Path());

    // Start also closes and reopens the store, so the unchanged file time below covers that as
    // well as the two reports.
    Start("2026-01-01");
    EXPECT_EQ(Report("a_first", 100.0), 1) << "a repeat still succeeds";
    EXPECT_EQ(Report("a_first", 10.0), 1);
    EXPECT_EQ(Local().State("a_first").unlockedDate, "2025-03-14");
    EXPECT_TRUE(Local().State("a_first").completed);
    EXPECT_EQ(std::filesystem::last_write_time(Prefs::Store().Path()), written) << "nothing changed, nothing written";
    // A second witness beside the time stamp, which may be too coarse to show a quick rewrite.
    EXPECT_EQ(std::filesystem::file_size(Prefs::Store().Path()), size);
}

struct BadReport {
    const char* id;
    double progress;
    int outcome;           // what the callback gets
    // Read from a_first in every case, so the unknown-id rows also show that a refused report
    // leaves other achievements at 0.
    double stored;         // progress kept afterwards
    const char* logPart;   // a log line containing this, or "" for none
};

class LocalClientInput : public LocalClient, public ::testing::WithParamInterface<BadReport> {};

TEST_P(LocalClientInput, OddReportsAreClampedOrRefusedWithOneLine)
{
    const BadReport& c = GetParam();
    // Begins after SetUp has signed in, so only lines from the report itself are counted.
    engine::Log::Capture logs;
    EXPECT_EQ(Report(c.id, c.progress), c.outcome);
    EXPECT_DOUBLE_EQ(Local().State("a_first").percentCompleted, c.stored);
    if (*c.logPart) {
        EXPECT_TRUE(logs.Contains(c.logPart)) << "no line with \"" << c.logPart << "\"";
        EXPECT_EQ(logs.Lines().size(), 1u);
    } else {
        EXPECT_TRUE(logs.Lines().empty());
    }
}

// Only finite values are clamped: 250 is accepted and stored as 100, while infinity is refused
// like NaN, with outcome 0 and progress left at 0.
INSTANTIATE_TEST_SUITE_P(Cases, LocalClientInput, ::testing::Values(
    BadReport{"a_first", 250.0, 1, 100.0, ""},                     // over 100: complete
    BadReport{"a_first", -5.0, 1, 0.0, ""},                        // below 0: nothing done
    BadReport{"a_first", std::nan(""), 0, 0.0, "not a number"},
    BadReport{"a_first", std::numeric_limits<double>::infinity(), 0, 0.0, "not a number"},
    BadReport{"no_such", 100.0, 0, 0.0, "unknown achievement \"no_such\""},
    BadReport{"", 100.0, 0, 0.0, "unknown achievement \"\""}));

TEST_F(LocalClient, ADamagedDateStillCountsAsUnlocked)
{
    // The keys are written past the client after sign-in, so this relies on State seeing the store
    // as it is at the time of the call. Progress alone decides completion; the unreadable date
    // does not undo it.
    Prefs::SetFloat("gs.progress.a_first", 100.0f);
    Prefs::SetString("gs.unlocked.a_first", "garbage");
    EXPECT_TRUE(Local().State("a_first").completed);
    Prefs::SetFloat("gs.progress.a_second", std::nanf(""));
    EXPECT_DOUBLE_EQ(Local().State("a_second").percentCompleted, 0.0);
}

using FreshClient = servicestest::ServicesTest;

// Before the client is set up, every call fails softly and says why once.
TEST_F(FreshClient, CallsBeforeActivationFailWithoutSigningIn)
{
    engine::Log::Capture logs;
    int authenticated = -1, reported = -1;
    // The bool lands in an int that starts at -1, so 0 means "called with false" and not "never
    // called".
    GameServices::Authenticate([&](bool ok) { authenticated = ok; });
    GameServices::ReportProgress("x", 100.0, [&](bool ok) { reported = ok; });
    GameServices::ShowAchievementsUI();
    GameServices::Activate();   // not initialised: stays inactive
    engine::Worker::RunMainThreadQueue();
    EXPECT_EQ(authenticated, 0);
    EXPECT_EQ(reported, 0);
    EXPECT_FALSE(GameServices::Activated());
    EXPECT_FALSE(GameServices::IsAuthenticated());
    EXPECT_EQ(GameServices::IdToken(), "");
    // One line each from Authenticate, ReportProgress, ShowAchievementsUI and Activate; the
    // getters asked just above add none.
    EXPECT_EQ(logs.Lines().size(), 4u);
    EXPECT_TRUE(logs.Contains("Activate before InitializeInstance"));
}

TEST_F(FreshClient, TheTokenAppearsAfterTheDelayOnlyWhenAskedFor)
{
    struct Case { bool request; int delay; };
    for (Case c : {Case{true, 3}, Case{true, 0}, Case{false, 3}}) {
        // The token request is part of the configuration given at initialisation, so each case
        // needs a new client, and the delay is set on that new client.
        GameServices::Reset();
        Local().SetTokenDelayFrames(c.delay);
        engine::GameServicesConfiguration::Builder builder;
        if (c.request) builder.RequestIdToken();
        GameServices::InitializeInstance(builder.Build());
        GameServices::Activate();
        uint64_t start = engine::Time::Frame();
        GameServices::Authenticate(nullptr);
        // With a delay of 3 the token is missing on frames 1 and 2 and present on 3 to 5; with 0
        // it is there at the first look. The queue is not run in between, so the token depends on
        // the frame count alone.
        for (int frame = 0; frame <= 4; ++frame) {
            engine::Time::BeginFrame(engine::Time::Now() + 1.0 / 60);   // advances Frame()
            bool ready = engine::Time::Frame() >= start + uint64_t(c.delay);
            EXPECT_EQ(!GameServices::IdToken().empty(), c.request && ready)
                << "request " << c.request << " delay " << c.delay << " frame " << frame + 1;
        }
    }
    engine::Worker::RunMainThreadQueue();
}

} // namespace
