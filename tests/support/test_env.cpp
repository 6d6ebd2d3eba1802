// Every test binary starts headless and keeps its store and data lookups inside the build tree,
// however it is launched (ctest, by hand, under a debugger).
#include <cstdlib>

namespace {
struct TestEnvironment {
    TestEnvironment()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("HOMESTAY_DATA", HOMESTAY_DATA_DIR, 0);
        setenv("XDG_DATA_HOME", HOMESTAY_BINARY_DIR "/test-home", 1);
    }
} testEnvironment;
} // namespace
