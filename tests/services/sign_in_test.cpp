/*
 * Plays the game's sign-in from start-up and from the achievements button, through authentication,
 * the wait for the token, the identity sign-in and the app-start report. Most tests set the
 * network and the services' behaviour, boot a scene in a Harness, run some frames and count log
 * lines: "App Start!" for the report, "Login" for a completed identity sign-in, kLoginFail for a
 * failed authentication at start-up. The identity sign-in ends on a worker, so Drain comes before
 * "Login" is counted. The last test uses a bare scene instead, to destroy the manager while its
 * callback is still queued.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/prefs.h"
#include "engine/testing/harness.h"
#include "services/achievements.h"
#include "services/online_login_manager.h"
#include "services/services_scene.h"
#include "services_fixture.h"

using engine::GameServices;
using engine::Reachability;
using engine::SignInStatus;
using engine::testing::Harness;

namespace {

const char* const kLoginFail = "Login fail... 미쳐버리겠네";

// Each test makes its Harness first: the network, token and outcome set after it are that
// game's own (its Context holds them), as a real game's would be.
class SignIn : public servicestest::ServicesTest {
protected:
    void Boot(Harness& game) { game.Boot(BuildServicesScene); }
    bool StartAppUnlocked() { return Local().State(AchievementIds::achievement_start_app).completed; }
    bool ScreenOpen(Harness& game)
    {
        engine::SceneObject* o = game.Find("AchievementsScreen");
        // A screen that cannot be found counts as closed, and so does one whose parent is switched
        // off.
        return o && o->ActiveInHierarchy();
    }
};

class SignInOnline : public SignIn, public ::testing::WithParamInterface<Reachability> {};

TEST_P(SignInOnline, WaitsForTheTokenThenSignsInAndReportsAppStartOnce)
{
    Harness game;
    Reach(GetParam());
    Local().SetTokenDelayFrames(20);
    Boot(game);

    // The token is 20 frames away: the task keeps looking, nothing reported yet.
    game.RunFrames(15);
    // Being authenticated does not yet mean having a token: after 15 of the 20 frames the first
    // holds and the second does not.
    EXPECT_TRUE(GameServices::IsAuthenticated());
    EXPECT_TRUE(GameServices::IdToken().empty());
    EXPECT_EQ(game.Logs().Count("App Start!"), 0u);

    // 15 + 10 = 25 frames, which passes the 20 and leaves a few over for the frames that
    // authentication and the waiting task take.
    game.RunFrames(10);
    EXPECT_FALSE(GameServices::IdToken().empty());
    EXPECT_EQ(game.Logs().Count("App Start!"), 1u);
    EXPECT_TRUE(StartAppUnlocked());

    // Two further seconds' worth of frames at 60 a second, so that a repeated sign-in or report
    // would have time to show.
    game.RunFrames(120);
    Drain();
    EXPECT_EQ(game.Logs().Count("App Start!"), 1u) << "a second report would mean a second sign-in";
    EXPECT_EQ(game.Logs().Count("Login"), 1u) << "the identity sign-in completes once";
    EXPECT_EQ(game.Logs().Count(kLoginFail), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothNetworks, SignInOnline,
                         ::testing::Values(Reachability::ViaCarrierDataNetwork, Reachability::ViaLocalAreaNetwork));

TEST_F(SignIn, OfflineStartTriesNothingThenTheButtonSignsInAndOpensTheScreen)
{
    Harness game;
    Reach(Reachability::NotReachable);
    // Builds the button into the same scene, since the second half of the test signs in by tapping
    // it.
    game.Boot([](engine::Scene& scene) {
        BuildServicesScene(scene);
        BuildAchievementsButton(scene, nullptr, {1640, 40});
    });
    game.RunFrames(120);
    EXPECT_FALSE(GameServices::Activated());
    EXPECT_FALSE(GameServices::IsAuthenticated());
    // The streamed message is evaluated only when the check fails, and then there is at least one
    // line, so front() is not called on an empty list.
    EXPECT_TRUE(game.Logs().Lines().empty()) << "first line: " << game.Logs().Lines().front();
    EXPECT_FALSE(ScreenOpen(game));

    // Reachability is asked on the first frame only: coming online later changes nothing.
    Reach(Reachability::ViaLocalAreaNetwork);
    game.RunFrames(10);
    EXPECT_FALSE(GameServices::Activated());

    ASSERT_TRUE(game.Tap("AchievementsBtn")) << game.LastError();
    // The sign-in's answer comes through a queued callback, so the screen needs a frame or two to
    // open.
    game.RunFrames(2);
    EXPECT_TRUE(GameServices::IsAuthenticated());
    EXPECT_TRUE(ScreenOpen(game));
    // The button signs in for the screen only: no identity sign-in, no app-start report.
    game.RunFrames(30);
    // Waits out any background work first; otherwise a missing "Login" could just mean that it had
    // not been logged yet.
    Drain();
    EXPECT_EQ(game.Logs().Count("App Start!"), 0u);
    EXPECT_EQ(game.Logs().Count("Login"), 0u);

    // Once signed in, the button opens the screen straight away.
    ASSERT_TRUE(game.Tap("AchievementsScreen/Panel/Close")) << game.LastError();
    EXPECT_FALSE(ScreenOpen(game));
    ASSERT_TRUE(game.Tap("AchievementsBtn")) << game.LastError();
    // Checked with no RunFrames after the tap, unlike the first time, because no sign-in has to
    // finish first.
    EXPECT_TRUE(ScreenOpen(game));
}

TEST_F(SignIn, FailedAuthenticationLogsTheLineAndGoesOnWithoutSignIn)
{
    Harness game;
    Reach(Reachability::ViaLocalAreaNetwork);
    // Set before booting, as the manager authenticates by itself once the network is reachable.
    Local().SetAuthenticationOutcome(false);
    game.Boot([](engine::Scene& scene) {
        BuildServicesScene(scene);
        BuildAchievementsButton(scene, nullptr, {1640, 40});
    });
    game.RunFrames(60);
    Drain();
    EXPECT_EQ(game.Logs().Count(kLoginFail), 1u);
    EXPECT_EQ(game.Logs().Count("App Start!"), 0u);
    EXPECT_FALSE(GameServices::IsAuthenticated());

    // The button tries again; failing there shows nothing and logs no sign-in line.
    ASSERT_TRUE(game.Tap("AchievementsBtn")) << game.LastError();
    game.RunFrames(2);
    EXPECT_FALSE(ScreenOpen(game));
    // Still the single line from start-up, which shows that the button's failure takes a different
    // path.
    EXPECT_EQ(game.Logs().Count(kLoginFail), 1u);

    // The player's next try succeeds.
    Local().SetAuthenticationOutcome(true);
    // The outcome was changed on the running client, so the same button succeeds without a
    // restart.
    ASSERT_TRUE(game.Tap("AchievementsBtn")) << game.LastError();
    game.RunFrames(2);
    EXPECT_TRUE(ScreenOpen(game));
}

struct IdentityCase {
    SignInStatus outcome;
    // How many "Login" lines to expect; the app-start count is not a field because it is 1 for
    // every outcome.
    size_t loginLines;
    const char* what;
};

class SignInIdentity : public SignIn, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(SignInIdentity, OnlyACompletedSignInLogsLoginAndAppStartNeverWaitsForIt)
{
    Harness game;
    const IdentityCase& c = GetParam();
    Reach(Reachability::ViaCarrierDataNetwork);
    // Has to come before Boot, since the sign-in starts by itself within the frames that follow.
    Identity().ForceOutcome(c.outcome);
    Boot(game);
    game.RunFrames(30);
    // The Running case also depends on this returning: the worker's job is over although the
    // result never ends.
    Drain();
    EXPECT_EQ(game.Logs().Count("Login"), c.loginLines) << c.what;
    EXPECT_EQ(game.Logs().Count("App Start!"), 1u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SignInIdentity, ::testing::Values(
    IdentityCase{SignInStatus::Completed, 1, "completed"},
    IdentityCase{SignInStatus::Cancelled, 0, "cancelled: nothing happens"},
    IdentityCase{SignInStatus::Failed, 0, "failed: nothing happens"},
    IdentityCase{SignInStatus::Running, 0, "never ends: nothing happens, app start reported anyway"}));

TEST_F(SignIn, ATokenThatNeverComesKeepsTheTaskWaitingAndReportsNothing)
{
    Harness game;
    Reach(Reachability::ViaLocalAreaNetwork);
    // 1 << 30 is about a billion frames, far beyond the 300 run here, and still fits a 32-bit int.
    Local().SetTokenDelayFrames(1 << 30);
    Boot(game);
    game.RunFrames(300);
    engine::SceneObject* o = game.Find("OnlineLoginManager");
    ASSERT_NE(o, nullptr);
    // Exactly one: the task has neither given up nor been started a second time.
    EXPECT_EQ(o->GetComponent<OnlineLoginManager>()->Tasks().Count(), 1u) << "still waiting, one look a frame";
    EXPECT_EQ(game.Logs().Count("App Start!"), 0u);
}

TEST_F(SignIn, TheTokenNeverReachesTheLog)
{
    Harness game;
    Reach(Reachability::ViaLocalAreaNetwork);
    Boot(game);
    game.RunFrames(30);
    // Lets the identity worker finish, so that its log lines are among those searched.
    Drain();
    std::string token = GameServices::IdToken();
    // Fatal, because an empty token would be "found" at position 0 of every line.
    ASSERT_FALSE(token.empty());
    for (const std::string& line : game.Logs().Lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
    // Nor the store, whose file holds only the local player's id.
    game.Store().Flush();
    std::ifstream in(game.Store().Path(), std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty or unopened file would contain no token either and prove nothing.
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.find(token), std::string::npos);
    // Takes what follows the last dot: of "local1.player.nonce" that is the nonce. It is searched
    // for by itself because the whole token would not match if only this part had been stored.
    EXPECT_EQ(file.find(token.substr(token.rfind('.') + 1)), std::string::npos) << "the token's secret part";
}

TEST_F(SignIn, AManagerGoneBeforeTheCallbackArrivesIsLeftAlone)
{
    Reach(Reachability::ViaLocalAreaNetwork);
    // Declared outside the inner block so that it still records when the queue runs after the
    // scene is gone.
    engine::Log::Capture logs;
    {
        // The scene owns the object and its component, so leaving this block destroys the manager
        // with its callback still pending.
        engine::Scene scene;
        engine::SceneObject* o = scene.CreateObject("OnlineLoginManager");
        auto* manager = o->AddComponent<OnlineLoginManager>();
        manager->GameServicesLogin();   // the callback waits in the main-thread queue
    }
    engine::Worker::RunMainThreadQueue();   // would start a task on a dead component
    EXPECT_FALSE(logs.Contains("task not started"));
}

} // namespace
