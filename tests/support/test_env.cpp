// Every test binary starts headless and keeps its store and data lookups inside the build tree,
// however it is launched (ctest, by hand, under a debugger). Each test runs in a fresh
// engine::Context, as a game of its own, so tests pass alone, run whole and in any order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/context.h"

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

class ContextPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { context = std::make_unique<engine::Context>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { context.reset(); }
    std::unique_ptr<engine::Context> context;
};

const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ContextPerTest);
    return true;
}();
} // namespace
