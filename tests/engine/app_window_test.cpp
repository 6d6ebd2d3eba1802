// --window gives a window: the game's own start-up request for 1920x1080 full screen keeps the
// window the player asked for (fitted into the desktop), until F11.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/app.h"
#include "engine/platform/application.h"
#include "tests/engine/temp_dir.h"

using namespace engine;

namespace {

struct WindowCase {
    const char* name;
    bool startWindowed;
    bool fullScreen;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class StartWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(StartWindow, TheGamesStartUpRequestKeepsThePlayersChoice)
{
    const WindowCase& c = GetParam();
    testutil::TempDir dir;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AppOptions o;
    o.startWindowed = c.startWindowed;
    o.fixedStep = 1.0 / 60;
    o.prefsPath = dir.File("prefs.txt");
    {
        App app(o);
        ASSERT_TRUE(app.Init());
        // What the story engine asks for at creation.
        Application::SetResolution(1920, 1080, true);
        app.Frame();
        EXPECT_EQ(Application::FullScreen(), c.fullScreen);
    }
    Application::Reset();
}

INSTANTIATE_TEST_SUITE_P(Starts, StartWindow, ::testing::Values(
    WindowCase{"Windowed", true, false},
    WindowCase{"FullScreen", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
