// Quitting ends the process at once, but never before the store has written what the game
// stored, including what the scene stores as it goes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/app.h"
#include "engine/core/component.h"
#include "engine/platform/prefs.h"
#include "tests/engine/temp_dir.h"

using namespace engine;

namespace {

class StoresOnDestroy : public Component {
public:
    void OnDestroy() override { Prefs::Store().SetInt("SavedAtQuit", 7); }
};

void RunAndEnd(const std::string& prefs)
{
    AppOptions o;
    o.headless = true;
    o.fixedStep = 1.0 / 60;
    o.prefsPath = prefs;
    App app(o);
    if (!app.Init()) std::_Exit(3);
    app.GetScene().CreateObject("Keeper")->AddComponent<StoresOnDestroy>();
    Prefs::Store().SetInt("SetInPlay", 5);
    app.Frame();
    app.EndProcess(0);
}

TEST(AppEnd, EndProcessWritesEveryStoredValueFirst)
{
    testutil::TempDir dir;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string prefs = dir.File("prefs.txt");
    GTEST_FLAG_SET(death_test_style, "fast");   // the child writes where this test reads
    EXPECT_EXIT(RunAndEnd(prefs), ::testing::ExitedWithCode(0), "");
    PrefStore store(prefs);
    EXPECT_EQ(store.GetInt("SetInPlay"), 5);
    EXPECT_EQ(store.GetInt("SavedAtQuit"), 7);
}

} // namespace
