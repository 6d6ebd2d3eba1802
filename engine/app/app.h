#pragma once
// The application: SDL, the window (or a headless target), the renderer, audio, the store,
// the one scene, and the frame. Frame() is the whole frame in one function:
//   poll events → input snapshot → scene (Start, UI events, Update, tasks, tweens, reap)
//   → main-thread queue → draw what changed → present.
// Run() is the desktop loop around it: when a frame drew nothing and nothing animates it
// sleeps in SDL_WaitEventTimeout until the next input, the next timed wait or a wake (a post
// to the main thread, a picture arriving, a sound ending, a device plugged in), so a game
// waiting for a touch costs no CPU. A browser would call Frame() from its main loop instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/context.h"
#include "engine/core/scene.h"

struct SDL_Window;

namespace engine {

class DeviceWatch;
class Renderer;

struct AppOptions {
    bool headless = false;          // no window: dummy video, 1920x1080 software target
    bool startWindowed = false;     // desktop: start in a window instead of full-screen desktop
    bool preferGL = false;          // GL renderer instead of software (machines where it pays)
    double fixedStep = 0;           // > 0: game time advances exactly this much each frame
    std::string prefsPath;          // empty: the platform's preference folder
    std::string dataDir;            // empty: found by Resources
    std::string title = "Homestay";
    // Prints "frame <monotonic s> <main-thread CPU ms> <pixels redrawn>" per drawn frame and
    // "frame-undrawn <monotonic s> <main-thread CPU ms>" per frame that drew nothing.
    bool reportFrames = false;
};

class App {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Starts SDL, window, renderer, fonts, audio and the store. False after a clear log line
    // (no font, no video): the caller exits non-zero.
    bool Init();
    Scene& GetScene() { return *scene; }
    Renderer& GetRenderer() { return *renderer; }
    Context& GetContext() { return *context; }

    // One frame. Returns false once the game asked to quit (or the window was closed).
    bool Frame();
    // Desktop loop until quit. exitAfterFirstFrame: return right after the first present.
    int Run(bool exitAfterFirstFrame = false, double runSeconds = 0);
    // Ends the process after Run(): the scene goes first (its OnDestroy may still store values),
    // the store writes what it holds and closes, then the process exits at once. Quitting does
    // not wait for pictures still being made, the sound device draining or the rest of the
    // teardown, all of which the system takes back with the process.
    [[noreturn]] void EndProcess(int status);

    // Frames run and frames that drew something, since start.
    uint64_t FramesRun() const { return framesRun; }
    uint64_t FramesDrawn() const { return framesDrawn; }
    bool LastFrameDrew() const { return lastDrew; }
    // Skip drawing in Frame() (the harness draws only when it takes a screenshot).
    void SetDrawEveryFrame(bool on) { drawEveryFrame = on; }
    bool DrawNow();
    // From a fixed step to the real clock, game time going on from where it is (a play file
    // run in a window hands over to Run()).
    // Returns the game time it goes on from.
    double ContinueInRealTime();

    static App* Current();

private:
    void PollEvents();
    void StartPads();
    void ApplyScreenRequests();
    void ApplyTextInput();
    double SampleGameTime();
    void ToggleFullScreen();
    void WaitForEvents(double seconds);
    // The longest the idle loop may sleep now (what it cannot be woken for, it looks for).
    double LongestSleep(double gameNow);

    // This game's state (caches, fonts, store, input, flags, worker pool): made first, ended last.
    std::unique_ptr<Context> context;
    AppOptions options;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Renderer> renderer;
    SDL_Window* window = nullptr;
    bool sdlStarted = false;
    bool quit = false;
    bool drawEveryFrame = true;
    bool lastDrew = false;
    bool quietFrame = false;   // the last frame had no event, task step or main-thread call
    size_t eventsPolled = 0;
    bool textInputOn = false;
    bool keepWindowed = false;      // started with --window: stays windowed until F11
    bool slept = false;
    bool padsOn = false;            // game controllers looked for (after the first frame)
    int64_t primaryFinger = -1;     // the touch that drives the pointer (SDL's finger id); -1: none
    uint64_t framesRun = 0, framesDrawn = 0;
    uint64_t startCounter = 0;
    double lastReal = 0, timeOffset = 0;
    int lifecycleListener = -1;
    size_t callsRun = 0;            // main-thread calls the last frame ran
    double lastDrawnAt = -1;        // game time of the last frame that drew
    std::unique_ptr<DeviceWatch> deviceWatch;   // hears of pads plugged in (after the first frame)
    unsigned deviceChanges = 0;
    double lookUntil = -1;          // game time until which the loop looks for a new device often
};

} // namespace engine
