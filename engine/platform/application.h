#pragma once
// Services the game asks of the running application, the way a Unity game asks Application and
// Screen: quitting, the screen's size and full-screen state, whether the internet is reachable,
// the running time, and lifecycle news (quitting, going to the background and back).
//
// Nothing here touches the window itself: calls record requests that the frame loop takes and
// applies between frames, and the loop reports the window's real state back. That keeps game
// code free of SDL and lets the headless harness play the loop's part. Main thread only.
#include <functional>

namespace engine {

// A change of the window asked for by the game. A zero width or height keeps the current size.
struct ScreenRequest {
    int width = 0;
    int height = 0;
    bool fullScreen = false;
};

enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

enum class Lifecycle { Quitting, Background, Foreground };

class Application {
public:
    // The frame loop ends after the frame in which Quit() was called.
    static void Quit();
    static bool QuitRequested();
    static void ResetQuit();

    // Screen requests: applied by the loop before the next frame.
    static void SetResolution(int width, int height, bool fullScreen);
    static void SetFullScreen(bool fullScreen);
    // The full-screen state asked for if a request is pending, else the window's reported state,
    // so `SetFullScreen(!FullScreen())` toggles even twice in one frame.
    static bool FullScreen();
    // The window's size as last reported by the loop (1920x1080 before the first report).
    static int ScreenWidth();
    static int ScreenHeight();
    // For the frame loop: a request is waiting (the loop must not sleep before taking it).
    static bool ScreenRequestPending();
    // For the frame loop: takes the pending request, if any.
    static bool TakeScreenRequest(ScreenRequest& out);
    // For the frame loop: the window's current size and state.
    static void ReportScreen(int width, int height, bool fullScreen);

    // Whether the internet can be reached, asked of the OS without sending anything: a network
    // interface other than loopback that is up, running and has an address counts as local
    // network. Tests replace the answer with a provider; null restores the OS question.
    static Reachability InternetReachability();
    static void SetReachabilityProvider(std::function<Reachability()> provider);

    // Seconds since the game started (the game clock: Time::Now()).
    static double RealtimeSinceStartup();

    // Listeners hear Quitting (window closed, SDL_QUIT), Background and Foreground (phone
    // switched apps), so the game can store its settings in time. A listener may remove itself
    // or others while being called. Returns an id for RemoveLifecycleListener.
    static int AddLifecycleListener(std::function<void(Lifecycle)> listener);
    static void RemoveLifecycleListener(int id);
    // For the frame loop: tells every listener, in the order they were added.
    static void Notify(Lifecycle event);

    // Back to the start state: no quit, no request, no listeners, the OS reachability (tests).
    static void Reset();

private:
    // This game's requests and flags: a part of the current Context.
    struct State;
    static State& S();
};

} // namespace engine
