#include "engine/app/app.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <condition_variable>
#include <mutex>
#include <optional>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/start_trace.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/browser.h"
#include "engine/platform/device_watch.h"
#include "engine/platform/input.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/platform/worker.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"

namespace engine {

namespace {
double Seconds(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
double MonotonicSeconds() { return Seconds(CLOCK_MONOTONIC); }

constexpr int kWindowedWidth = 1280;
constexpr int kWindowedHeight = 720;
constexpr double kMaxFrameGap = 0.25;   // a longer stall (debugger, swap) is not game time
// An idle loop sleeps until the next due change or an event: posts from other threads, pictures
// arriving, sounds ending and devices coming all wake it. The longest sleep is only a net for a
// change nothing announces.
constexpr double kLongestSleep = 5.0;
// Without a way to hear of a pad being plugged in, the loop looks for one this often, as SDL
// finds pads only when events are pumped.
constexpr double kPadLook = 0.5;
// Without a sound device a one-shot ends by its length, which nothing announces: the loop
// looks this often, so a task waiting for the end is not held up long.
constexpr double kSilentSoundLook = 0.5;
// After a change in the device folder SDL may take a moment to see the pad (udev settling,
// permissions): the loop looks often for a while.
constexpr double kDeviceSettle = 3.0;
constexpr double kDeviceLook = 0.05;
// Pictures left behind are released by the texture cache's Trim once undrawn for its idle time:
// an idle loop wakes once, this much after it, to let Trim run.
constexpr double kTrimSlack = 0.05;
// With a pad open SDL's own wait pumps every millisecond (pads have no event to wait on);
// the loop's own short steps answer within a frame for a tenth of the wakes.
constexpr Uint32 kPumpStepMs = 10;
constexpr size_t kAsyncRasterPixels = 256 * 256;   // about 2 ms of SVG rasterising and up
constexpr int kOwnPagesFrom = 2 << 20;              // bytes: a 720x720 picture and up

std::optional<Key> GameKey(SDL_Keycode k)
{
    switch (k) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LCTRL: case SDLK_RCTRL: return Key::Ctrl;
    case SDLK_1: case SDLK_KP_1: return Key::Digit1;
    case SDLK_2: case SDLK_KP_2: return Key::Digit2;
    case SDLK_3: case SDLK_KP_3: return Key::Digit3;
    case SDLK_4: case SDLK_KP_4: return Key::Digit4;
    default: return std::nullopt;
    }
}
} // namespace

namespace {
// A job on the worker pool that the main thread waits for at a point of its choosing.
class BackgroundStep {
public:
    static std::shared_ptr<BackgroundStep> Start(std::function<void()> work)
    {
        auto step = std::make_shared<BackgroundStep>();
        Worker::RunInBackground([step, work = std::move(work)] {
            work();
            std::lock_guard lock(step->mutex);
            step->done = true;
            step->finished.notify_all();
        });
        return step;
    }
    void Wait()
    {
        std::unique_lock lock(mutex);
        finished.wait(lock, [this] { return done; });
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

// The App of this game: a part of its Context.
struct RunningApp {
    App* app = nullptr;
};
App*& Running() { return Context::Current().Get<RunningApp>().app; }
} // namespace

App::App(AppOptions o) : context(std::make_unique<Context>()), options(std::move(o)) {}

App* App::Current() { return Running(); }

App::~App()
{
    if (lifecycleListener >= 0) Application::RemoveLifecycleListener(lifecycleListener);
    deviceWatch.reset();
    // The scene first: OnDestroy may still store values or stop sounds.
    scene.reset();
    // Pictures still queued are not made (one being made is waited for).
    TextureCache::Instance().Clear();
    Worker::WaitForBackgroundWork();
    Worker::RunMainThreadQueue();
    TextureCache::Instance().SetAsyncFrom(0);
    renderer.reset();
    Fonts::Shutdown();
    AudioMixer::Close();
    Prefs::Close();
    if (Running() == this) Running() = nullptr;
    context.reset();   // what is left of this game's state, before SDL goes
    if (window) SDL_DestroyWindow(window);
    if (sdlStarted) SDL_Quit();
}

void App::EndProcess(int status)
{
    StartTrace::Mark("ending");
    scene.reset();
    StartTrace::Mark("scene gone");
    Prefs::Close();
    StartTrace::Mark("store closed");
    std::fflush(nullptr);
    std::_Exit(status);
}

bool App::Init()
{
    Running() = this;
#if defined(__GLIBC__)
    // Pictures, the canvas and glyph pages (megabytes each) get pages of their own that go back
    // to the system when freed; glibc's moving threshold would soon put them in the heap, whose
    // freed memory stays with the process.
    mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom);
#endif
    if (options.headless) {
        // Headless never opens a display or a sound card, whatever the environment says.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    } else {
        if (Browser::Active()) {
            // The page's canvas fills the viewport and WebGL draws it; a page cannot go full
            // screen by itself, and a software frame costs a copy through JavaScript.
            options.startWindowed = true;
            options.preferGL = true;
        }
        // Software renderer without GL unless asked: faster to start and lighter than GL in software.
        Renderer::PrepareWindowHints(options.preferGL);
    }
    if (!options.dataDir.empty()) Resources::SetDataDir(options.dataDir);
    // Found once here: the workers below only read them.
    Resources::DataDir();
    Resources::GeneratedDir();
    // A window's fonts open and its canvas is cleared on a worker while SDL connects to the
    // display and the window is made; nothing touches the fonts until the step is waited for.
    std::shared_ptr<BackgroundStep> fonts;
    if (!options.headless && Worker::HasThreads()) {
        const bool software = !options.preferGL;
        fonts = BackgroundStep::Start([software] {
            if (software) Renderer::PrepareCanvas();
            Fonts::Ready();
        });
    }
    if (!options.headless) {
        // Big pictures are rasterised on the worker: the first frame shows what is ready. Rasters
        // are kept on disk, so the next start decodes them instead.
        TextureCache::Instance().SetAsyncFrom(kAsyncRasterPixels);
        // (Not in a browser: its files live in memory until the page closes, so a raster on
        // file would only be held twice.)
        if (!Browser::Active()) {
            TextureCache::Instance().SetRasterDir(RasterCache::DefaultDir());
            // What the last first frame drew is decoded on the workers while the window opens.
            TextureCache::Instance().PrefetchFirstFrame();
        }
    }

    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log::Line(std::string("homestay: cannot start SDL video: ") + SDL_GetError());
        if (fonts) fonts->Wait();
        return false;
    }
    sdlStarted = true;
    StartTrace::Mark("sdl video up");
    startCounter = SDL_GetPerformanceCounter();

    if (options.headless) {
        renderer = Renderer::Headless();
    } else {
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        if (!options.startWindowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        keepWindowed = options.startWindowed;
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  kWindowedWidth, kWindowedHeight, flags);
        if (!window) {
            Log::Line(std::string("homestay: cannot open a window: ") + SDL_GetError());
            if (fonts) fonts->Wait();
            return false;
        }
        StartTrace::Mark("window made");
        if (fonts) fonts->Wait();
        renderer = Renderer::ForWindow(window, options.preferGL);
        StartTrace::Mark("renderer made");
    }
    if (!renderer) {
        Log::Line("homestay: cannot create a renderer");
        return false;
    }
    if (!Fonts::Ready()) {
        Log::Line("homestay: cannot start: " + Fonts::Problem() + " (install fonts-noto-cjk)");
        return false;
    }
    StartTrace::Mark("fonts open");

    // Headless runs never open a sound device: sources keep their state and stay silent,
    // and no audio thread is started and joined for every test.
    if (!options.headless) AudioMixer::Open();
    if (AudioMixer::Available()) {
        // A sound that ends wakes a sleeping loop, so whatever waits for its end goes on at once.
        Mix_ChannelFinished([](int) { Worker::WakeMainThread(); });
        Mix_HookMusicFinished([] { Worker::WakeMainThread(); });
    }
    StartTrace::Mark("audio open");
    if (options.prefsPath.empty())
        Prefs::OpenDefault();
    else
        Prefs::Open(options.prefsPath);
    StartTrace::Mark("store read");

    int w = 1920, h = 1080;
    if (window) SDL_GetWindowSize(window, &w, &h);
    Application::ReportScreen(w, h, window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP));

    Time::Reset();
    scene = std::make_unique<Scene>();
    Scene::SetCurrent(scene.get());
    scene->System<EventSystem>();
    scene->System<Tweens>();
    return true;
}

double App::SampleGameTime()
{
    // Divide by the rate rather than multiply by the step: frame 30 at 60 fps is exactly 0.5 s.
    if (options.fixedStep > 0) return double(framesRun) / (1.0 / options.fixedStep);
    double real = double(SDL_GetPerformanceCounter() - startCounter) / double(SDL_GetPerformanceFrequency());
    double gap = real - lastReal;
    // A frame that took too long without our own sleep is clamped, so tweens don't jump.
    if (gap > kMaxFrameGap && !slept) timeOffset += gap - 1.0 / 60.0;
    lastReal = real;
    slept = false;
    return real - timeOffset;
}

double App::ContinueInRealTime()
{
    double now = options.fixedStep > 0 ? double(framesRun) / (1.0 / options.fixedStep) : SampleGameTime();
    if (options.fixedStep <= 0) return now;
    options.fixedStep = 0;
    // The real clock is read from startCounter: move it back by the game time already run.
    Uint64 counter = SDL_GetPerformanceCounter();
    Uint64 run = Uint64(now * double(SDL_GetPerformanceFrequency()));
    startCounter = counter > run ? counter - run : 0;
    lastReal = now;
    timeOffset = 0;
    slept = false;
    return now;
}

void App::ToggleFullScreen()
{
    if (!window) return;
    keepWindowed = false;
    bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (full) SDL_SetWindowSize(window, kWindowedWidth, kWindowedHeight);
    int w, h;
    SDL_GetWindowSize(window, &w, &h);
    Application::ReportScreen(w, h, !full);
    renderer->Invalidate();
}

void App::PollEvents()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ++eventsPolled;
        switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            if (!quit) Application::Notify(Lifecycle::Quitting);
            quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Application::Notify(Lifecycle::Background);
            Prefs::Flush();   // the system may stop a backgrounded app without another word
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Application::Notify(Lifecycle::Foreground);
            renderer->Invalidate();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_RESTORED) {
                renderer->Invalidate();
                if (window) {
                    int w, h;
                    SDL_GetWindowSize(window, &w, &h);
                    Application::ReportScreen(w, h, SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
                }
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input::FeedPointerDown(renderer->WindowToCanvas(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input::FeedPointerUp(renderer->WindowToCanvas(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Input::FeedPointerMove(renderer->WindowToCanvas(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (e.type == SDL_FINGERDOWN && primaryFinger == -1) primaryFinger = e.tfinger.fingerId;
            if (e.tfinger.fingerId != primaryFinger) break;   // only the primary finger
            int w = 1920, h = 1080;
            if (window) SDL_GetWindowSize(window, &w, &h);
            Vec2 p = renderer->WindowToCanvas(e.tfinger.x * float(w), e.tfinger.y * float(h));
            if (e.type == SDL_FINGERDOWN) Input::FeedPointerDown(p);
            if (e.type == SDL_FINGERMOTION) Input::FeedPointerMove(p);
            if (e.type == SDL_FINGERUP) {
                Input::FeedPointerUp(p);
                primaryFinger = -1;
            }
            break;
        }
        case SDL_KEYDOWN: {
            SDL_Keycode k = e.key.keysym.sym;
            if ((k == SDLK_ESCAPE || k == SDLK_AC_BACK) && !e.key.repeat) Input::FeedEscape();
            if (k == SDLK_F11 && !e.key.repeat) ToggleFullScreen();
            if (textInputOn) {
                if (k == SDLK_BACKSPACE) Input::FeedEditKey(EditKey::Backspace);
                if (k == SDLK_DELETE) Input::FeedEditKey(EditKey::Delete);
                if (k == SDLK_LEFT) Input::FeedEditKey(EditKey::Left);
                if (k == SDLK_RIGHT) Input::FeedEditKey(EditKey::Right);
                if (k == SDLK_HOME) Input::FeedEditKey(EditKey::Home);
                if (k == SDLK_END) Input::FeedEditKey(EditKey::End);
                if (k == SDLK_RETURN || k == SDLK_KP_ENTER) Input::FeedEditKey(EditKey::Enter);
                // Up and Down leave the field for the next control (keyboard focus).
                if (k == SDLK_UP) Input::FeedKeyDown(Key::Up);
                if (k == SDLK_DOWN) Input::FeedKeyDown(Key::Down);
            } else if (std::optional<Key> gameKey = GameKey(k)) {
                // A field being typed into keeps its keys: Enter or Space there is text, not a command.
                // A held key repeats only where that means "more of the same" (scrolling, moving a
                // focus); Enter, Space and the digits act once per press, as a touch does.
                const bool repeats = *gameKey == Key::Up || *gameKey == Key::Down || *gameKey == Key::Left ||
                                     *gameKey == Key::Right || *gameKey == Key::PageUp || *gameKey == Key::PageDown;
                if (!e.key.repeat || repeats) Input::FeedKeyDown(*gameKey);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // The pad's own handle is kept by SDL until it is unplugged (closed with SDL_Quit).
            if (!SDL_GameControllerOpen(e.cdevice.which)) Log::Line(std::string("pad: ") + SDL_GetError());
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            // The d-pad moves the focus, A presses, B and Back are the back key.
            std::optional<Key> key;
            switch (e.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_DPAD_UP: key = Key::Up; break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key = Key::Down; break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key = Key::Left; break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key = Key::Right; break;
            case SDL_CONTROLLER_BUTTON_A: key = Key::Enter; break;
            case SDL_CONTROLLER_BUTTON_B:
            case SDL_CONTROLLER_BUTTON_BACK:
                if (down) Input::FeedEscape();
                break;
            default: break;
            }
            if (key && down) Input::FeedKeyDown(*key);
            if (key && !down) Input::FeedKeyUp(*key);
            break;
        }
        case SDL_KEYUP:
            if (std::optional<Key> k = GameKey(e.key.keysym.sym)) Input::FeedKeyUp(*k);
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID)
                Input::FeedWheel(float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
            break;
        case SDL_TEXTINPUT:
            Input::FeedText(e.text.text);
            break;
        case SDL_TEXTEDITING:
            Input::FeedComposition(e.edit.text);
            break;
        default:
            break;
        }
    }
}

void App::ApplyScreenRequests()
{
    ScreenRequest req;
    while (Application::TakeScreenRequest(req)) {
        if (!window) {
            Application::ReportScreen(req.width, req.height, req.fullScreen);
            continue;
        }
        if (Browser::Active()) {   // the page sizes the canvas: the game only learns its size
            int w, h;
            SDL_GetWindowSize(window, &w, &h);
            Application::ReportScreen(w, h, true);
            continue;
        }
        // The player's --window holds until F11: the game's own start-up request (1920x1080 full
        // screen) keeps only its size, fitted into the desktop.
        if (keepWindowed) req.fullScreen = false;
        if (req.fullScreen) {
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_SetWindowFullscreen(window, 0);
            SDL_Rect bounds;
            int w = req.width, h = req.height;
            if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &bounds) == 0) {
                // Keep 16:9 inside the desktop.
                float s = std::min({1.0f, float(bounds.w) / float(w), float(bounds.h) / float(h)});
                w = int(float(w) * s);
                h = int(float(h) * s);
            }
            SDL_SetWindowSize(window, w, h);
        }
        int w, h;
        SDL_GetWindowSize(window, &w, &h);
        Application::ReportScreen(w, h, req.fullScreen);
        renderer->Invalidate();
    }
}

void App::ApplyTextInput()
{
    bool want = Input::TextInputWanted();
    if (want == textInputOn) return;
    textInputOn = want;
    if (want) {
        Rect r = Input::TextInputArea();
        SDL_Rect area{int(r.x), int(r.y), int(r.w), int(r.h)};
        SDL_SetTextInputRect(&area);
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

bool App::DrawNow()
{
    lastDrew = renderer->DrawScene(*scene);
    if (lastDrew) ++framesDrawn;
    return lastDrew;
}

bool App::Frame()
{
    double cpuStart = options.reportFrames ? Seconds(CLOCK_THREAD_CPUTIME_ID) : 0;
    // Input fed since the last frame (events, or the harness) belongs to this frame.
    eventsPolled = 0;
    PollEvents();
    ApplyScreenRequests();
    ApplyTextInput();
    renderer->PrepareFrame();
    Time::BeginFrame(SampleGameTime());
    Scene::SetCurrent(scene.get());
    scene->RunFrame();
    if (framesRun == 0) StartTrace::Mark("first frame run");
    callsRun = Worker::RunMainThreadQueue();
    // Woken by the clock alone for a step of ambient motion (no event, no frame task going
    // on, no main-thread call): nothing can have changed late in this frame.
    quietFrame = eventsPolled == 0 && scene->TasksResumed() == 0 && callsRun == 0;
    lastDrew = false;
    if (drawEveryFrame) DrawNow();
    if (lastDrew) lastDrawnAt = Time::Now();
    if (framesDrawn == 1 && lastDrew) StartTrace::Mark("first frame drawn and presented");
    if (options.reportFrames) {
        const double ms = (Seconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart) * 1000.0;
        double pixels = 0;
        for (const Rect& r : renderer->LastDirtyRects()) pixels += double(r.w) * double(r.h);
        if (lastDrew)
            std::printf("frame %.6f %.4f %.0f\n", MonotonicSeconds(), ms, pixels);
        else
            std::printf("frame-undrawn %.6f %.4f\n", MonotonicSeconds(), ms);
    }
    ++framesRun;
    Worker::RunQueuedJobs();   // no threads: background work fills the time between frames
    Input::BeginFrame();   // clears the this-frame flags for the next frame
    if (Application::QuitRequested()) {
        if (!quit) Application::Notify(Lifecycle::Quitting);
        quit = true;
    }
    return !quit;
}

void App::WaitForEvents(double seconds)
{
    // Drivers without a native event wait (dummy, offscreen), and any driver while a pad is
    // open, make SDL_WaitEventTimeout wake every millisecond; sleeping in short steps there
    // costs far less and answers as fast.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool nativeWait = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0 &&
                      !(padsOn && SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_NumJoysticks() > 0);
    // Whole milliseconds, rounded up: waking a little early finds nothing due and spins.
    const int ms = int(std::ceil(seconds * 1000.0));
    if (ms <= 0) return;
    if (nativeWait) {
        SDL_WaitEventTimeout(nullptr, ms);
        return;
    }
    Uint64 until = SDL_GetTicks64() + Uint64(ms);
    while (SDL_GetTicks64() < until) {
        SDL_PumpEvents();
        if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
        SDL_Delay(Uint32(std::min<Uint64>(kPumpStepMs, until - SDL_GetTicks64())));
    }
}

void App::StartPads()
{
    // After the first frame: finding pads (a device scan) stays off the way to the first frame.
    padsOn = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::Line(std::string("pads: ") + SDL_GetError());
    deviceWatch = std::make_unique<DeviceWatch>(DeviceWatch::DefaultFolders(), [] { Worker::WakeMainThread(); });
    TextureCache::Instance().PruneRasterDir();   // the same: old rasters go after the first frame
}

double App::LongestSleep(double gameNow)
{
    double longest = kLongestSleep;
    if (!AudioMixer::Available()) longest = kSilentSoundLook;
    if (!padsOn) return longest;
    if (!deviceWatch || !deviceWatch->Watching()) return std::min(longest, kPadLook);
    const unsigned changes = deviceWatch->Changes();
    if (changes != deviceChanges) {
        deviceChanges = changes;
        lookUntil = gameNow + kDeviceSettle;
    }
    return gameNow < lookUntil ? kDeviceLook : longest;
}

int App::Run(bool exitAfterFirstFrame, double runSeconds)
{
    bool inPage = Browser::RunMainLoop([this] {
        bool going = Frame();
        if (lastDrew && framesDrawn == 1) Browser::FirstFrameShown();
        return going;
    });
    if (inPage) return 0;
    const double frameSeconds = 1.0 / 60.0;
    const double freq = double(SDL_GetPerformanceFrequency());
    while (true) {
        Uint64 frameStart = SDL_GetPerformanceCounter();
        if (!Frame()) break;
        if (!padsOn && framesDrawn > 0 && !exitAfterFirstFrame && !options.headless) StartPads();
        if (exitAfterFirstFrame && framesDrawn > 0) {
            // The moment of the first present, for timing from outside (teardown follows).
            std::printf("first-frame %.6f\n", MonotonicSeconds());
            std::fflush(stdout);
            break;
        }
        double elapsed = double(SDL_GetPerformanceCounter() - startCounter) / freq;
        if (runSeconds > 0 && elapsed >= runSeconds) break;

        // A frame that drew or ran main-thread calls gets one more: a change made late in it (a
        // trigger set by a task, a result a component reads in its Update) is taken by the next
        // one. After that, or after a quiet frame, the loop sleeps until the next due change.
        const bool lateChange = lastDrew || callsRun > 0;
        bool idle = (!lateChange || quietFrame) && !scene->Busy() && !Input::PointerHeld() &&
                    !Application::ScreenRequestPending();
        if (idle) {
            const double gameNow = elapsed - timeOffset;   // the game clock now, not at frame start
            double due = scene->NextWake();
            const double trimAt = lastDrawnAt + TextureCache::Instance().IdleSeconds() + kTrimSlack;
            if (lastDrawnAt >= 0 && trimAt > Time::Now()) due = std::min(due, trimAt);
            double wait = std::clamp(due - gameNow, 0.0, LongestSleep(gameNow));
            // A change due now (a task waiting for the next frame: a line typing a space, or
            // slowly) is the next 60 Hz frame's, not one at once; an event still wakes the wait.
            wait = std::max(wait, frameSeconds - double(SDL_GetPerformanceCounter() - frameStart) / freq);
            if (runSeconds > 0) wait = std::min(wait, std::max(0.0, runSeconds - elapsed));
            WaitForEvents(wait);
            slept = true;
        } else {

            double spent = double(SDL_GetPerformanceCounter() - frameStart) / freq;
            if (spent < frameSeconds) SDL_Delay(Uint32((frameSeconds - spent) * 1000.0));
        }
    }
    return 0;
}

} // namespace engine
