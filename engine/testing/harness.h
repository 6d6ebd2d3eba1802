#pragma once
// Runs the real game loop headless for tests and scripted runs: SDL's dummy drivers, the
// software renderer into a 1920x1080 target, exactly 1/60 s of game time a frame (or the
// rate asked for), a fresh preference store in a temporary folder, a seeded random.
//
//   engine::testing::Harness game;
//   game.Store().SetInt("ChapterOneQuiz", 3);
//   game.Boot(homestay::BuildGameScene);
//   ASSERT_TRUE(game.Tap("MainTitleManager/StartBtn")) << game.LastError();
//   EXPECT_EQ(game.LabelText("ChapterSelect/List/Chapter1/Rate"), "3 / 4 ...");
//
// Taps go through the same hit test a player's touch does: a covered or hidden object fails
// the tap with a message naming what is in the way.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/platform/input.h"

namespace engine {
class App;
class PrefStore;
class Label;
} // namespace engine

namespace engine::testing {

using SceneBuilder = std::function<void(Scene&)>;

struct HarnessOptions {
    int framesPerSecond = 60;
    uint64_t seed = 1;
    bool drawEveryFrame = false;   // draw only for screenshots by default (faster)
    bool echoLog = false;          // also print log lines to stderr
    std::string dataDir{};         // the game's data folder; empty: found by Resources
    bool window = false;           // a real window (and sound) instead of the dummy drivers
    bool reportFrames = false;     // see AppOptions::reportFrames
    // The calendar's today (Calendar day number), fixed so day schedules repeat; nullopt: the
    // system's date.
    std::optional<int> today = kFixedToday;
    static const int kFixedToday;   // 2026-04-01
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // The store the game reads; fresh and empty for every harness. Set keys before Boot().
    PrefStore& Store();
    // Builds the scene inside a build scope and runs the first frame.
    void Boot(const SceneBuilder& build);
    Scene& GetScene();
    App& GetApp() { return *app; }
    bool Ok() const { return ok; }

    // Input; each runs the frames it needs (a tap: press in one frame, release in the next).
    bool Tap(std::string_view path);
    void Touch(Vec2 point = {960, 540});
    void PointerDown(Vec2 point);
    void PointerUp(Vec2 point);
    void PressEscape();
    // A game key pressed and released within one frame / held down until released.
    void PressKey(Key k);
    void HoldKey(Key k);
    void ReleaseKey(Key k);
    // Mouse wheel steps in one frame: positive up.
    void Wheel(float stepsUp);
    // Press at `from`, move to `to` over `frames` frames, release there.
    void Drag(Vec2 from, Vec2 to, int frames = 10);
    void Type(const std::string& text);
    void Compose(const std::string& text);

    void RunFrames(int frames);
    void RunSeconds(double seconds);
    // Runs frames until the condition holds (checked after each frame). False on time-out.
    bool RunUntil(const std::function<bool()>& condition, double timeoutSeconds);

    // Reading what the player sees.
    SceneObject* Find(std::string_view path) const;
    Label* FindLabel(std::string_view path) const;
    // A label's text as set (colour tags kept); empty with LastError() when there is none.
    std::string LabelText(std::string_view path) const;
    // The same without tags.
    std::string ShownText(std::string_view path) const;
    // True when a shown label's displayed text contains the text.
    bool AnyLabelContains(std::string_view text) const;
    // Draws the current frame and writes it as PNG.
    bool Screenshot(const std::string& path);

    const Log::Capture& Logs() const { return logs; }
    const std::string& LastError() const { return lastError; }
    double FrameSeconds() const { return 1.0 / framesPerSecond; }

private:
    void Frame();
    std::string tempDir;
    Log::Capture logs;
    std::unique_ptr<App> app;
    mutable std::string lastError;
    int framesPerSecond;
    bool ok = false;
};

} // namespace engine::testing
