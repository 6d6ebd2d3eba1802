/*
 * Checks the static Application state that sits between a game and its main loop: quit and screen
 * requests, the reported window, reachability, the startup clock and lifecycle listeners. Game
 * calls such as SetResolution leave one merged request, which the loop takes with
 * TakeScreenRequest, while ReportScreen carries the window's actual state the other way. Since the
 * state outlives a single test, the fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/platform/application.h"

using namespace engine;

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    // Both resets matter: some tests end with listeners still registered that capture their own
    // locals by reference, and a later Notify must not reach those.
    void SetUp() override { Application::Reset(); }
    void TearDown() override { Application::Reset(); }
};

TEST_F(ApplicationTest, QuitIsRequestedUntilReset)
{
    EXPECT_FALSE(Application::QuitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::QuitRequested());
    Application::ResetQuit();
    EXPECT_FALSE(Application::QuitRequested());
}

struct RequestCase {
    const char* name;
    void (*calls)();
    ScreenRequest expected;
};

TEST_F(ApplicationTest, ScreenCallsRecordOneRequestForTheLoop)
{
    // A size of 0 by 0 in a request means that no size was asked for, as when only
    // SetFullScreen(true) is called.
    const RequestCase cases[] = {
        {"resolution", [] { Application::SetResolution(1280, 720, false); }, {1280, 720, false}},
        {"full screen keeps the size", [] { Application::SetFullScreen(true); }, {0, 0, true}},
        {"full screen after a resolution keeps that size",
         [] { Application::SetResolution(1600, 900, false); Application::SetFullScreen(true); }, {1600, 900, true}},
        {"the last resolution wins",
         [] { Application::SetResolution(800, 600, true); Application::SetResolution(1024, 768, false); },
         {1024, 768, false}},
    };
    // The cases share one test with no reset between them. Taking the request has to clear it
    // completely: 1280x720 from the first case must not show up in the second, which expects 0 by
    // 0.
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.calls();
        ScreenRequest got;
        ASSERT_TRUE(Application::TakeScreenRequest(got));
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.fullScreen, c.expected.fullScreen);
        EXPECT_FALSE(Application::TakeScreenRequest(got));   // taken once
    }
}

TEST_F(ApplicationTest, ScreenStateIsWhatTheLoopReportsAndFullScreenSeesPendingRequests)
{
    // Before the loop has reported anything, the screen reads as 1920x1080.
    EXPECT_EQ(Application::ScreenWidth(), 1920);
    EXPECT_EQ(Application::ScreenHeight(), 1080);
    Application::ReportScreen(2560, 1440, true);
    EXPECT_EQ(Application::ScreenWidth(), 2560);
    EXPECT_EQ(Application::ScreenHeight(), 1440);
    EXPECT_TRUE(Application::FullScreen());

    // Toggling twice in one frame lands back where it was.
    Application::SetFullScreen(!Application::FullScreen());
    // FullScreen reads the pending request ahead of the reported state. Reported true, the first
    // toggle asks for false and reads back false, so the second asks for true again.
    EXPECT_FALSE(Application::FullScreen());
    Application::SetFullScreen(!Application::FullScreen());
    EXPECT_TRUE(Application::FullScreen());
    ScreenRequest got;
    ASSERT_TRUE(Application::TakeScreenRequest(got));
    EXPECT_TRUE(got.fullScreen);
    EXPECT_EQ(Application::ScreenWidth(), 2560);   // a request is not the window's state
}

TEST_F(ApplicationTest, ReachabilityComesFromTheProviderAndNullRestoresTheSystem)
{
    for (Reachability answer : {Reachability::NotReachable, Reachability::ViaCarrierDataNetwork,
                                Reachability::ViaLocalAreaNetwork}) {
        Application::SetReachabilityProvider([answer] { return answer; });
        EXPECT_EQ(Application::InternetReachability(), answer);
    }
    Application::SetReachabilityProvider(nullptr);
    // The system's answer on a desktop is one of these two, and stable from call to call.
    Reachability system = Application::InternetReachability();
    EXPECT_NE(system, Reachability::ViaCarrierDataNetwork);
    EXPECT_EQ(Application::InternetReachability(), system);
}

TEST_F(ApplicationTest, RealtimeSinceStartupFollowsTheGameClock)
{
    // The fixture resets only Application, so the clock is reset here at both ends. BeginFrame
    // takes the absolute time, not a step.
    Time::Reset();
    Time::BeginFrame(2.5);
    EXPECT_DOUBLE_EQ(Application::RealtimeSinceStartup(), 2.5);
    Time::Reset();
}

TEST_F(ApplicationTest, LifecycleListenersHearEventsInOrderAndCanBeRemoved)
{
    std::vector<std::string> heard;
    auto name = [](Lifecycle e) {
        return e == Lifecycle::Quitting ? "quit" : e == Lifecycle::Background ? "back" : "front";
    };
    int a = Application::AddLifecycleListener([&](Lifecycle e) { heard.push_back(std::string("a:") + name(e)); });
    Application::AddLifecycleListener([&](Lifecycle e) { heard.push_back(std::string("b:") + name(e)); });
    Application::Notify(Lifecycle::Background);
    Application::RemoveLifecycleListener(a);
    Application::RemoveLifecycleListener(12345);   // unknown ids are ignored
    Application::Notify(Lifecycle::Quitting);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:back", "b:back", "b:quit"}));
}

TEST_F(ApplicationTest, ListenersMayChangeTheListWhileBeingCalled)
{
    std::vector<std::string> heard;
    int second = 0, self = 0;
    // The ids are captured by reference because they are assigned only after this lambda is made;
    // a capture by value would hold 0 for both.
    self = Application::AddLifecycleListener([&](Lifecycle) {
        heard.push_back("first");
        Application::RemoveLifecycleListener(self);     // itself
        // A listener removed before its turn must be skipped within the same Notify, so "second"
        // is never heard.
        Application::RemoveLifecycleListener(second);   // one not yet called
        Application::AddLifecycleListener([&](Lifecycle) { heard.push_back("added"); });
    });
    second = Application::AddLifecycleListener([&](Lifecycle) { heard.push_back("second"); });
    Application::AddLifecycleListener([&](Lifecycle) { heard.push_back("third"); });

    Application::Notify(Lifecycle::Quitting);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));   // the newcomer waits for the next event
    heard.clear();
    // The first listener removed itself, so this event adds no further newcomer, and "added" comes
    // last as the latest registered.
    Application::Notify(Lifecycle::Foreground);
    EXPECT_EQ(heard, (std::vector<std::string>{"third", "added"}));
}

} // namespace
