/*
 * Drives a real App from a test or script: input is fed to Input, a frame is run so the game can
 * react, and the result is read back through scene paths and labels. Game time moves by a fixed
 * step per frame, so waits are counted in frames and not by the clock. Boot() builds the scene and
 * comes before lookups and taps. A failed label lookup or tap leaves its reason in lastError,
 * which a later success does not clear.
 */
#include "engine/testing/harness.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "engine/core/calendar.h"
#include "engine/core/random.h"
#include "engine/app/app.h"
#include "engine/platform/input.h"
#include "engine/platform/prefs.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"

namespace engine::testing {

const int HarnessOptions::kFixedToday = Calendar::DayNumber(2026, 4, 1);

namespace {
std::string MakeTempDir()
{
    static std::atomic<int> counter{0};   // process-wide: no two games of a process share a folder
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("homestay-run-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    // A process id can come round again, and a run that was killed leaves its folder behind;
    // clearing it first keeps old preferences out of the new game. Errors land in ec and are not
    // reported, so the path is returned either way.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

// Climbs from the hit object through its parents. The topmost graphic on a button is often its
// label or icon, and that must still count as hitting the button.
bool IsSelfOrBelow(const SceneObject* hit, const SceneObject* target)
{
    for (const SceneObject* o = hit; o; o = o->Parent())
        if (o == target) return true;
    return false;
}
} // namespace

Harness::Harness(HarnessOptions o) : tempDir(MakeTempDir()), framesPerSecond(o.framesPerSecond > 0 ? o.framesPerSecond : 60)
{
    // The echo setting is shared by the whole process, so it is set before the App can log
    // anything, and the destructor turns it back on.
    Log::SetEcho(o.echoLog);
    AppOptions options;
    options.headless = !o.window;
    options.startWindowed = true;
    options.reportFrames = o.reportFrames;
    // RunSeconds() and RunUntil() turn seconds into frames with this same rate, so the two must
    // agree. The fallback to 60 above keeps a zero or negative rate out of the division.
    options.fixedStep = 1.0 / framesPerSecond;
    options.prefsPath = tempDir + "/prefs.txt";
    options.dataDir = o.dataDir;
    app = std::make_unique<App>(options);
    Random::Seed(o.seed);   // the game's own generator: the App made its Context current
    Calendar::SetToday(o.today);
    // A failed start does not throw; it is only kept for Ok(), which callers have to ask.
    ok = app->Init();
    app->SetDrawEveryFrame(o.drawEveryFrame);
}

Harness::~Harness()
{
    // The App goes before its folder, so that whatever it still writes while closing has somewhere
    // to go and is then removed too.
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
    Log::SetEcho(true);
}

PrefStore& Harness::Store() { return Prefs::Store(); }

Scene& Harness::GetScene() { return app->GetScene(); }

// The inner braces end the build scope before the first frame runs. An empty builder is allowed
// and leaves just the frame.
void Harness::Boot(const SceneBuilder& build)
{
    {
        Scene::BuildScope scope(GetScene());
        if (build) build(GetScene());
    }
    Frame();
}

void Harness::Frame() { app->Frame(); }

void Harness::RunFrames(int frames)
{
    for (int i = 0; i < frames; ++i) Frame();
}

void Harness::RunSeconds(double seconds)
{
    // Rounds to the nearest frame: at 60 frames a second, 0.5 s is 30 frames, 0.01 s is 1 and
    // 0.008 s is none.
    int frames = int(seconds * framesPerSecond + 0.5);
    RunFrames(frames);
}

// Tests before each frame and once more after the last, so a condition that already holds costs no
// frame and a zero timeout still gets one test. At 60 frames a second, 2 s means at most 120
// frames and 121 tests.
bool Harness::RunUntil(const std::function<bool()>& condition, double timeoutSeconds)
{
    int limit = int(timeoutSeconds * framesPerSecond + 0.5);
    for (int i = 0; i < limit; ++i) {
        if (condition()) return true;
        Frame();
    }
    return condition();
}

SceneObject* Harness::Find(std::string_view path) const { return app->GetScene().FindPath(path); }

Label* Harness::FindLabel(std::string_view path) const
{
    SceneObject* o = Find(path);
    if (!o) {
        lastError = "no object \"" + std::string(path) + "\"";
        return nullptr;
    }
    Label* l = o->GetComponent<Label>();
    if (!l) lastError = "object \"" + std::string(path) + "\" has no label";
    return l;
}

// An empty result may be a blank label or a missing one. Only the missing one writes lastError,
// and an older message may still be there.
std::string Harness::LabelText(std::string_view path) const
{
    Label* l = FindLabel(path);
    return l ? l->Text() : std::string();
}

std::string Harness::ShownText(std::string_view path) const
{
    Label* l = FindLabel(path);
    return l ? l->DisplayedText() : std::string();
}

bool Harness::AnyLabelContains(std::string_view text) const
{
    bool found = false;
    // The walk is not stopped at a match; the found flag just makes the remaining visits return at
    // once. An empty search text matches the first shown, enabled label.
    app->GetScene().ForEach([&](SceneObject& o) {
        if (found || !o.ActiveInHierarchy()) return;
        if (Label* l = o.GetComponent<Label>(); l && l->Enabled() && l->DisplayedText().find(text) != std::string::npos)
            found = true;
    });
    return found;
}

bool Harness::Tap(std::string_view path)
{
    Vec2 centre;
    // Looks the object up afresh and rewrites centre on each call, so settled() and Touch() below
    // use the latest position.
    auto reachable = [&] {
        SceneObject* o = Find(path);
        if (!o) {
            lastError = "tap: no object \"" + std::string(path) + "\"";
            return false;
        }
        if (!o->ActiveInHierarchy()) {
            lastError = "tap: \"" + std::string(path) + "\" is not shown";
            return false;
        }
        Rect r = o->Transform().WorldRect();
        centre = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        Graphic* top = GetScene().System<EventSystem>().RaycastTop(centre);
        if (!top) {
            lastError = "tap: nothing to touch at the centre of \"" + std::string(path) + "\"";
            return false;
        }
        if (!IsSelfOrBelow(&top->Object(), o)) {
            lastError = "tap: \"" + std::string(path) + "\" is covered by \"" + top->Object().Path() + "\"";
            return false;
        }
        return true;
    };
    if (!reachable()) return false;
    // A player taps what has come into view: wait, as one would, for a control that has just
    // appeared to settle (Touch() is the impatient finger).
    EventSystem& events = GetScene().System<EventSystem>();
    // A point with no Selectable has nothing to wait for and counts as settled.
    auto settled = [&] {
        Selectable* s = events.SelectableAt(centre);
        return !s || events.Settled(*s, centre);
    };
    if (!settled()) {
        if (!RunUntil(settled, 2.0)) {
            lastError = "tap: \"" + std::string(path) + "\" did not settle within 2 s";
            return false;
        }
        // Frames have run since the first check, so the object may have moved, gone or been
        // covered. Checking again also refreshes the point to touch.
        if (!reachable()) return false;
    }
    Touch(centre);
    return true;
}

void Harness::PointerDown(Vec2 p)
{
    Input::FeedPointerDown(p);
    Frame();
}

void Harness::PointerUp(Vec2 p)
{
    Input::FeedPointerUp(p);
    Frame();
}

void Harness::Touch(Vec2 p)
{
    PointerDown(p);
    PointerUp(p);
}

void Harness::PressEscape()
{
    Input::FeedEscape();
    Frame();
}

void Harness::PressKey(Key k)
{
    Input::FeedKeyDown(k);
    Input::FeedKeyUp(k);
    Frame();
}

void Harness::HoldKey(Key k)
{
    Input::FeedKeyDown(k);
    Frame();
}

void Harness::ReleaseKey(Key k)
{
    Input::FeedKeyUp(k);
    Frame();
}

void Harness::Wheel(float stepsUp)
{
    Input::FeedWheel(stepsUp);
    Frame();
}

// With 10 frames from x 100 to x 200 the moves are 110, 120 and so on to 200, and press and
// release add a frame each, 12 in all. With 0 frames the loop, and its division, is skipped.
void Harness::Drag(Vec2 from, Vec2 to, int frames)
{
    PointerDown(from);
    for (int i = 1; i <= frames; ++i) {
        const float t = float(i) / float(frames);
        Input::FeedPointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        Frame();
    }
    PointerUp(to);
}

void Harness::Type(const std::string& text)
{
    Input::FeedText(text);
    Frame();
}

void Harness::Compose(const std::string& text)
{
    Input::FeedComposition(text);
    Frame();
}

// Frames are not drawn by default, so the picture is drawn here on demand, without running another
// frame.
bool Harness::Screenshot(const std::string& path)
{
    app->DrawNow();
    return app->GetRenderer().SaveScreenshot(path);
}

} // namespace engine::testing
